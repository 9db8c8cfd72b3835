// SPDX-License-Identifier: GPL-3.0-or-later
#include "speakers/NetworkPlayerProtocol.h"
#include "tests/speakers/Samples.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

namespace zofra {
namespace {

const QString status = QStringLiteral("HTTP/1.1 200 OK");
const QString target = QStringLiteral("ST: urn:schemas-upnp-org:device:ZonePlayer:1");
const QString location = QStringLiteral("LOCATION: http://10.0.0.5:1400/xml/device_description.xml");

std::optional<QUrl> locationOf(const QStringList& lines) {
    return NetworkPlayerProtocol::ssdpLocation(lines.join(QStringLiteral("\r\n")) +
                                               QStringLiteral("\r\n\r\n"));
}

TEST(SsdpAnswerTest, IsTheAddressOfAPlayersAnswer) {
    EXPECT_EQ(locationOf({status, QStringLiteral("EXT:"), location, target}), test::descriptionUrl(5));
}

TEST(SsdpAnswerTest, LinesMayEndInAnyWay) {
    EXPECT_TRUE(NetworkPlayerProtocol::ssdpLocation(status + u'\n' + location + u'\n' + target));
    EXPECT_TRUE(NetworkPlayerProtocol::ssdpLocation(status + u'\r' + location + u'\r' + target));
    EXPECT_TRUE(
        NetworkPlayerProtocol::ssdpLocation(status + QChar(0x2028) + location + QChar(0x85) + target));
}

TEST(SsdpAnswerTest, TheStatusLineMustMatchToTheCase) {
    for (const auto* line : {"HTTP/1.1 200 ok", "HTTP/1.0 200 OK", "HTTP/1.1 200", "HTTP/1.1 404 Not Found",
                             "", "NOTIFY * HTTP/1.1", "HTTP/1.1  200 OK"})
        EXPECT_FALSE(locationOf({QString::fromLatin1(line), location, target})) << line;
    EXPECT_TRUE(locationOf({QStringLiteral("  HTTP/1.1 200 OK\t"), location, target})) << "it is trimmed";
}

TEST(SsdpAnswerTest, NothingIsNothing) {
    EXPECT_FALSE(NetworkPlayerProtocol::ssdpLocation(QString()));
    EXPECT_FALSE(NetworkPlayerProtocol::ssdpLocation(QStringLiteral("\r\n")));
    EXPECT_FALSE(NetworkPlayerProtocol::ssdpLocation(status));
}

TEST(SsdpAnswerTest, HeaderNamesMatchInAnyCaseAndTrimmed) {
    for (const auto* name : {"location", "Location", "LOCATION", " \tLocation\t "})
        EXPECT_TRUE(
            locationOf({status, QString::fromLatin1(name) + QStringLiteral(":http://10.0.0.5/"), target}))
            << name;
    EXPECT_TRUE(
        locationOf({status, location, QStringLiteral("st:urn:schemas-upnp-org:device:ZonePlayer:1")}));
}

TEST(SsdpAnswerTest, TheSearchTargetMustMatchExactly) {
    EXPECT_FALSE(locationOf({status, location}));
    EXPECT_FALSE(locationOf({status, location, QStringLiteral("ST:")}));
    EXPECT_FALSE(
        locationOf({status, location, QStringLiteral("ST: urn:schemas-upnp-org:device:zoneplayer:1")}));
    EXPECT_FALSE(
        locationOf({status, location, QStringLiteral("ST: urn:schemas-upnp-org:device:ZonePlayer:2")}));
    EXPECT_FALSE(locationOf({status, location, QStringLiteral("ST: upnp:rootdevice")}));
}

TEST(SsdpAnswerTest, ALaterHeaderReplacesAnEarlierOne) {
    EXPECT_EQ(locationOf({status, QStringLiteral("LOCATION: http://10.0.0.4/"), location, target}),
              test::descriptionUrl(5));
    EXPECT_FALSE(locationOf({status, location, QStringLiteral("Location: nonsense"), target}));
}

TEST(SsdpAnswerTest, LinesWithoutAColonAreSkipped) {
    EXPECT_TRUE(locationOf({status, QStringLiteral("nonsense"), location, target}));
}

TEST(SsdpAnswerTest, TheAddressMustBeHttpWithAHostAndNoUser) {
    for (const auto* text : {"", "ftp://10.0.0.5/", "HTTP://10.0.0.5/", "/xml/device_description.xml",
                             "http://", "http://me@10.0.0.5/", "http://me:secret@10.0.0.5/",
                             "http://:secret@10.0.0.5/", "http://@10.0.0.5/", "http://10.0.0.5:70000/"})
        EXPECT_FALSE(locationOf({status, QStringLiteral("LOCATION: ") + QString::fromLatin1(text), target}))
            << text;
    EXPECT_TRUE(locationOf({status, QStringLiteral("LOCATION: https://10.0.0.5/"), target}));
}

/// The hosts that the answers of a captured file name, or nothing where the captures are missing.
std::optional<QStringList> capturedHosts(const QString& name) {
    auto text = test::capture(QStringLiteral("ssdp/") + name);
    if (!text)
        return std::nullopt;
    QStringList hosts;
    const auto answers =
        text->replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QStringLiteral("\n\n"));
    for (const auto& answer : answers) {
        if (const auto url = NetworkPlayerProtocol::ssdpLocation(answer))
            hosts.append(url->host());
    }
    return hosts;
}

TEST(SsdpAnswerTest, OfCapturedAnswers) {
    const auto hosts = capturedHosts(QStringLiteral("two_replies_fw40.http"));
    if (!hosts)
        GTEST_SKIP() << "skipped: no captures";
    EXPECT_EQ(*hosts, (QStringList{QStringLiteral("192.168.7.105"), QStringLiteral("192.168.7.103")}));
}

TEST(SsdpAnswerTest, OfOnePlayerAtTwoAddresses) {
    const auto hosts = capturedHosts(QStringLiteral("same_usn_two_addresses.http"));
    const auto none = capturedHosts(QStringLiteral("empty.http"));
    if (!hosts || !none)
        GTEST_SKIP() << "skipped: no captures";
    // The first of the captured answers came without a search target.
    EXPECT_EQ(*hosts, (QStringList{QStringLiteral("192.168.7.103"), QStringLiteral("192.168.7.104")}));
    EXPECT_TRUE(none->isEmpty());
}

} // namespace
} // namespace zofra
