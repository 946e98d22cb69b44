// The terminal's command language and options: good lines become commands, bad ones a clear
// message; server options are checked before any connection is tried.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandParser.h"
#include "ServerOptionChecks.h"
#include "TempFolder.h"
#include "TermOptions.h"

namespace term {
namespace {

TEST(CommandParserTest, TradingCommandsReadTheirArguments) {
    ParsedCommand p = ParseCommand("buy eurusd 0.1 sl 1.0800 tp 1.0950");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.kind, CommandKind::Buy);
    EXPECT_EQ(p.command.symbol, "EURUSD");
    EXPECT_EQ(p.command.lotsHundredths, 10);
    EXPECT_DOUBLE_EQ(p.command.stopLoss, 1.08);
    EXPECT_DOUBLE_EQ(p.command.takeProfit, 1.095);

    p = ParseCommand("  pending SELL-STOP gbpusd 2 1.2500 tp 1.2400  # comment");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.pendingKind, 67);
    EXPECT_EQ(p.command.lotsHundredths, 200);
    EXPECT_DOUBLE_EQ(p.command.price, 1.25);

    p = ParseCommand("close last 0.05");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.command.useLast);
    EXPECT_EQ(p.command.lotsHundredths, 5);

    p = ParseCommand("trigger 100001 0 1.1");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.command.number, 100001);
    EXPECT_EQ(p.command.stopLoss, 0);

    EXPECT_EQ(ParseCommand("").command.kind, CommandKind::Nothing);
    EXPECT_EQ(ParseCommand("# only a comment").command.kind, CommandKind::Nothing);
    EXPECT_EQ(ParseCommand("history").command.days, 1);
    EXPECT_DOUBLE_EQ(ParseCommand("wait 0.5").command.seconds, 0.5);
}

TEST(CommandParserTest, BadInputIsRefusedWithAMessage) {
    const char* const bad[] = {
        "fly EURUSD",                     // unknown command
        "buy EURUSD",                     // no lots
        "buy EURUSD 0",                   // no lots
        "buy EURUSD 0.125",               // not a step of 0.01
        "buy EURUSD 101",                 // too many
        "buy EURUSD abc",                 // not a number
        "sell EURUSD 1 sl",               // sl without a price
        "sell EURUSD 1 at 1.2",           // unknown keyword
        "pending buy-soon EURUSD 1 1.1",  // unknown type
        "pending buy-limit EURUSD 1 -1",  // negative price
        "close",                          // no target
        "close -3",                       // not a number
        "close 1.5",                      // not whole
        "delete",                         // no target
        "modify last",                    // no price
        "trigger last 1.1",               // one price short
        "ticks many",                     // not a count
        "account now",                    // extra argument
        "wait 0",                         // not positive
    };
    for (const char* line : bad) {
        const ParsedCommand p = ParseCommand(line);
        EXPECT_FALSE(p.ok) << line;
        EXPECT_FALSE(p.error.empty()) << line;
    }
}

// A pin as `openssl dgst` prints it on OpenSSL 3: the label must not be pasted along.
constexpr const char* kPastedDigest =
    "SHA2-256(stdin)= 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr const char* kBase64Pin = "ABEiM0RVZneImaq7zN3u/wARIjNEVWZ3iJmqu8zd7v8=";

std::string HostMessage(const std::string& host) {
    return "--host takes a dotted IPv4 address such as 127.0.0.1, not '" + host +
           "': no name is looked up and IPv6 is not spoken";
}

std::string PinMessage(const std::string& pin) {
    return "--pin: '" + pin + "' is no SHA-256 pin (64 hex digits, or 44 characters of base64)";
}

TEST(TermOptionsTest, PortIsRequiredAndEveryMistakeExplained) {
    TermOptions options;
    std::string message;
    bool help = false;
    const char* const good[] = {"term", "--no-echo", "--port", "4433", "--user", "carol"};
    ASSERT_TRUE(ParseTermOptions(6, good, options, message, help)) << message;
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_TRUE(options.captureDir.empty());
    EXPECT_EQ(options.port, 4433);
    EXPECT_EQ(options.user, "carol");
    EXPECT_EQ(options.password, "demo");
    EXPECT_FALSE(options.echo);
    EXPECT_TRUE(options.caFile.empty() && options.serverName.empty() && options.pin.empty());

    TermOptions checked;
    const std::string pins = "sha256//" + std::string(64, 'a') + ", " + kBase64Pin;
    const char* const checks[] = {"term",          "--port", "1",     "--ca-file", "ca.pem",
                                  "--server-name", "a.test", "--pin", pins.c_str()};
    ASSERT_TRUE(ParseTermOptions(9, checks, checked, message, help)) << message;
    EXPECT_EQ(checked.caFile, "ca.pem");
    EXPECT_EQ(checked.serverName, "a.test");
    EXPECT_EQ(checked.pin, pins);

    EXPECT_TRUE(options.pace.empty());
    const char* const elsewhere[] = {"term",      "--port", "1",      "--host",   "127.0.0.1",
                                     "--capture", "caps",   "--pace", "immediate"};
    ASSERT_TRUE(ParseTermOptions(9, elsewhere, options, message, help)) << message;
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.captureDir, "caps");
    EXPECT_EQ(options.pace, "immediate");

    const std::vector<std::pair<std::vector<const char*>, std::string>> bad = {
        {{"term", "--port", "0"}, "the port is a number from 1 to 65535, not '0'"},
        {{"term", "--port", "7x"}, "the port is a number from 1 to 65535, not '7x'"},
        {{"term", "--user"}, "missing value after --user"},
        {{"term", "--port", "1", "--pace", "fast"}, "the pace is paced or immediate, not 'fast'"},
        {{"term", "--colour", "red"}, "unknown option --colour\n" + TermUsage()},
        {{"term", "--port", "1", "--bogus"}, "unknown option --bogus\n" + TermUsage()},
        {{"term", "--port", "1", "--host", ""}, HostMessage("")},
        {{"term", "--port", "1", "--host", "localhost"}, HostMessage("localhost")},
        {{"term", "--port", "1", "--host", "::1"}, HostMessage("::1")},
        {{"term", "--port", "1", "--host", "127.0.0"}, HostMessage("127.0.0")},
        {{"term", "--port", "1", "--host", "127.0.0.256"}, HostMessage("127.0.0.256")},
        {{"term", "--port", "1", "--host", "127.0.0.1."}, HostMessage("127.0.0.1.")},
        {{"term", "--port", "1", "--pin", kPastedDigest}, PinMessage(kPastedDigest)},
        {{"term", "--port", "1", "--pin", "ab:cd"}, PinMessage("ab:cd")},
        {{"term", "--user", "u"}, "--port is required\n" + TermUsage()},
        {{"term", "--port", "1", "--password", ""},
         "the user name and the password must not be empty"},
    };
    for (const auto& [argv, expected] : bad) {
        TermOptions o;
        EXPECT_FALSE(
            ParseTermOptions(static_cast<int>(argv.size()), argv.data(), o, message, help));
        EXPECT_FALSE(help);
        EXPECT_EQ(message, expected) << argv[1];
    }
}

TEST(TermOptionsTest, ACaFileIsCheckedForACertificateBeforeConnecting) {
    CTempFolder folder("term-ca-file");
    const std::string missing = folder.Path() + "/missing.pem";
    EXPECT_EQ(CaFileProblem(missing), "--ca-file: " + missing + " is no regular file");
    EXPECT_EQ(CaFileProblem(folder.Path()), "--ca-file: " + folder.Path() + " is no regular file");

    const std::string key = folder.Path() + "/key.pem";
    std::ofstream(key) << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    EXPECT_EQ(CaFileProblem(key),
              "--ca-file: " + key + " holds no PEM certificate (-----BEGIN CERTIFICATE-----)");

    const std::string bundle = folder.Path() + "/ca.pem";
    std::ofstream(bundle)
        << "# issuer\n-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    EXPECT_EQ(CaFileProblem(bundle), "");
}

TEST(TermOptionsTest, PinsAreTakenInEverySpellingTheLibraryReads) {
    const std::string hex(64, 'F');
    std::string colons = "00";
    for (int i = 1; i < 32; ++i) {
        colons += ":0a";
    }
    EXPECT_EQ(PinProblem(hex), "");
    EXPECT_EQ(PinProblem(colons), "");
    EXPECT_EQ(PinProblem(std::string("sha256//") + kBase64Pin + "," + hex), "");
    EXPECT_EQ(PinProblem(hex + ","), PinMessage(""));
    EXPECT_EQ(PinProblem(hex.substr(1) + "g"), PinMessage(hex.substr(1) + "g"));
    EXPECT_EQ(PinProblem(colons.substr(0, 92) + "-0a"), PinMessage(colons.substr(0, 92) + "-0a"));
}

}  // namespace
}  // namespace term
