// SPDX-License-Identifier: GPL-3.0-or-later
// What holds for requests and web sockets alike: whom to trust, which proxy to ask, which address to try.
#include "platform/linux/net/HttpStream.h"
#include "tests/platform/net/HttpHarness.h"
#include "tests/platform/net/NamespaceRun.h"
#include "tests/platform/net/SocketHarness.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <poll.h>

namespace zofra::test {
namespace {

/// Opens a web socket over a connection whose head has been read, or is the request itself.
void openSocket(ServerConnection& connection) {
    connection.write(upgradeAnswer(connection) + serverFrame(1, "o"));
    connection.waitForPeerToClose();
}

LoopbackServer::Handler proxying(std::vector<QByteArray>& heads, const QByteArray& answer) {
    return [&heads, answer](ServerConnection& connection) {
        heads.push_back(connection.readUntil("\r\n\r\n"));
        connection.write(answer);
        openSocket(connection);
    };
}

bool opens(const QUrl& url, const std::optional<QString>& extraAuthorityFile = std::nullopt) {
    Listener listener(TestSocket(url, extraAuthorityFile));
    listener.resumeAndListen();
    return listener.waitForMessages(1);
}

TEST(TransportRulesTest, ASocketGoesThroughTheProxyByConnect) {
    std::vector<QByteArray> heads;
    LoopbackServer proxy(proxying(heads, "HTTP/1.1 200 Connected\r\n\r\n"));
    ScopedEnvironment environment;
    environment.set("http_proxy", "http://ann:secret@127.0.0.1:" + QByteArray::number(proxy.port()));
    EXPECT_TRUE(opens(QUrl(u"ws://radio.example/x"_qs)));
    ASSERT_EQ(heads.size(), 1U);
    EXPECT_TRUE(heads[0].startsWith("CONNECT radio.example:80 HTTP/1.1\r\n")) << heads[0].toStdString();
    EXPECT_TRUE(heads[0].contains("Proxy-Authorization: Basic " + QByteArray("ann:secret").toBase64()));
}

TEST(TransportRulesTest, ASocketToAHostWithoutProxyIsDirect) {
    LoopbackServer server(&openSocket);
    ScopedEnvironment environment;
    environment.set("http_proxy", "http://127.0.0.1:1");
    EXPECT_TRUE(opens(QUrl(server.url(u"/x"_qs, u"ws"_qs))));
}

TEST(TransportRulesTest, AProxyThatRefusesEndsTheSocketAtOnce) {
    std::vector<QByteArray> heads;
    LoopbackServer proxy(proxying(heads, "HTTP/1.1 407 Who are you?\r\nContent-Length: 0\r\n\r\n"));
    ScopedEnvironment environment;
    environment.set("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.port()));
    Listener listener(TestSocket(QUrl(u"ws://radio.example/x"_qs)));
    listener.resumeAndListen();
    ASSERT_TRUE(listener.waitForError());
    EXPECT_TRUE(listener.error->contains(u"407"_qs)) << listener.error->toStdString();
}

TEST(TransportRulesTest, AnExtraAuthorityMayBeAnIntermediateOne) {
    TestAuthority root;
    TestAuthority intermediate(root);
    const auto identity = intermediate.identityFor(u"IP:127.0.0.1"_qs);
    LoopbackServer server(serving([](const QByteArray&) { return response(200, "x"); }), identity);
    LoopbackServer live(&openSocket, identity);
    CurlHttpSession session(intermediate.certificateFile());
    EXPECT_TRUE(fetch(session, server.url(u"/"_qs, u"https"_qs)));
    EXPECT_TRUE(opens(QUrl(live.url(u"/"_qs, u"wss"_qs)), intermediate.certificateFile()));
}

TEST(TransportRulesTest, AnExtraAuthorityThatCannotBeReadIsToldOnceForAll) {
    TestAuthority authority;
    LoopbackServer server(serving([](const QByteArray&) { return response(200, "x"); }),
                          authority.identityFor(u"IP:127.0.0.1"_qs));
    const auto reason = u"No certificate could be read from /nowhere/ca.pem: No such file or directory"_qs;
    testing::internal::CaptureStderr();
    CurlHttpSession session(u"/nowhere/ca.pem"_qs);
    for (int i = 0; i < 2; ++i) {
        const auto result = fetch(session, server.url(u"/"_qs, u"https"_qs));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, HttpError::Code::secureConnectionFailed);
        EXPECT_EQ(result.error().localizedDescription, reason);
    }
    Listener listener(TestSocket(QUrl(server.url(u"/"_qs, u"wss"_qs)), u"/nowhere/ca.pem"_qs));
    listener.resumeAndListen();
    EXPECT_TRUE(listener.waitForError());
    EXPECT_EQ(listener.error, reason);
    // Others of this process may have told it before.
    EXPECT_LE(QByteArray::fromStdString(testing::internal::GetCapturedStderr()).count(reason.toUtf8()), 1);
}

/// A server that tells of each connection whether its TLS session was a new one.
class SessionServer {
public:
    explicit SessionServer(const TlsIdentity& identity) {
        std::array<int, 2> ends{};
        if (::pipe2(ends.data(), O_CLOEXEC) != 0)
            return;
        m_output = ends[0];
        m_child = spawnProgram(u"openssl"_qs,
                               {u"s_server"_qs, u"-accept"_qs, u"127.0.0.1:0"_qs, u"-www"_qs, u"-cert"_qs,
                                identity.certificateFile, u"-key"_qs, identity.keyFile},
                               {.output = ends[1]});
        ::close(ends[1]);
        static const QRegularExpression port(u"ACCEPT 127\\.0\\.0\\.1:(\\d+)\\n"_qs);
        QByteArray told;
        std::array<char, 512> piece{};
        pollfd waiting{m_output, POLLIN, 0};
        while (m_port.isEmpty() && ::poll(&waiting, 1, 20'000) == 1) {
            const auto count = ::read(m_output, piece.data(), piece.size());
            if (count <= 0)
                return;
            told.append(piece.data(), count);
            m_port = port.match(QString::fromLatin1(told)).captured(1);
        }
    }
    ~SessionServer() {
        if (m_child > 0)
            killProgram(m_child);
        ::close(m_output);
    }
    SessionServer(const SessionServer&) = delete;
    SessionServer& operator=(const SessionServer&) = delete;
    [[nodiscard]] QString url() const { return u"https://127.0.0.1:%1/"_qs.arg(m_port); }

private:
    pid_t m_child = -1;
    int m_output = -1;
    QString m_port;
};

TEST(TransportRulesTest, AServerThatIsMetAgainNeedsNoSecondFullHandshake) {
    TestAuthority authority;
    const SessionServer server(authority.identityFor(u"IP:127.0.0.1"_qs));
    CurlHttpSession session(authority.certificateFile());
    const auto first = fetch(session, server.url());
    ASSERT_TRUE(first) << first.error().localizedDescription.toStdString();
    EXPECT_TRUE(first->body.contains("\nNew, TLS"));
    const auto second = fetch(session, server.url());
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->body.contains("\nReused, TLS"));
    // Streams share them.
    HttpStream::Settings settings;
    settings.authorities = TrustedAuthorities::find(authority.certificateFile());
    HttpStream stream(server.url().toUtf8(), settings);
    QByteArray page(100'000, 0);
    const auto size = stream.read(page.data(), 100'000);
    EXPECT_TRUE(page.first(std::max<qsizetype>(0, size)).contains("\nReused, TLS"));
}

TEST(NamespaceTest, DISABLED_SilentAddressesFirst) {
    LoopbackServer server(serving([](const QByteArray&) { return response(200, "x"); }));
    LoopbackServer live(&openSocket);
    const auto port = [](const LoopbackServer& one) { return QString::number(one.port()); };
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(opens(QUrl(u"ws://radio.example:"_qs + port(live))));
    const auto socketTime = clock.restart();
    CurlHttpSession session;
    EXPECT_TRUE(fetch(session, u"http://radio.example:"_qs + port(server)));
    const auto requestTime = clock.elapsed();
    RecordProperty("socket", static_cast<int>(socketTime));
    RecordProperty("request", static_cast<int>(requestTime));
    EXPECT_LT(socketTime, 500);
    EXPECT_LT(requestTime, 500);
}

TEST(TransportRulesTest, ANameWhoseFirstAddressesAreSilentIsReachedInHalfASecond) {
    QTemporaryFile hosts;
    ASSERT_TRUE(hosts.open());
    hosts.write("2001:db8::2 radio.example\n2001:db8::3 radio.example\n127.0.0.1 radio.example\n");
    hosts.close();
    runInNamespace(
        u"SilentAddressesFirst"_qs,
        u"mount --bind "_qs + hosts.fileName() +
            u" /etc/hosts && ip link set lo up && ip link add zofra0 type veth peer name zofra1 && "
            u"ip -6 addr add 2001:db8::1/64 dev zofra0 nodad && ip link set zofra0 up && ip link set zofra1 "
            u"up && "
            u"ip neigh add 2001:db8::2 lladdr 02:00:00:00:00:01 dev zofra0 && "
            u"ip neigh add 2001:db8::3 lladdr 02:00:00:00:00:01 dev zofra0"_qs);
}

} // namespace
} // namespace zofra::test
