// Network forms of a port: the gpsd filter, network line ends, the order of
// a name's addresses, and the background connection on loopback through
// its states (connecting, connected, unavailable, dropped, replaced).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/GpsdReportFilter.h"
#include "platform/IoError.h"
#include "platform/NetworkLineEnds.h"
#include "platform/ReceiveBuffer.h"
#include "platform/real/NetworkDevices.h"
#include "platform/real/RealSerialPorts.h"
#include "records/Configuration.h"
#include "support/IoFailure.h"

namespace orvek {
namespace {

// Checks the text filters that network input passes through, the order in which addresses are
// tried, and then RealSerialPorts over loopback sockets. The filters take their input in chunks
// and carry state from one call to the next. In the connection tests Listener plays the remote
// server and connectTo a remote client, while settle or pumpUntil drives the ports until something
// has happened. A failure of a port comes out as an IoError from the call that asks for its data
// or its state.
struct FilterCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string passed;
};

TEST(GpsdReportFilter, KeepsOnlySentenceLinesWhateverTheReportsLayout) {
    // A line is kept when its first character after any blanks is "$" or "!", and its blanks stay
    // with it. "hello $GPRMC" is dropped although a sentence start follows later in the line. In
    // the split case the LF that opens the third chunk still belongs to the CR before it, and the
    // report cut at "cl" is dropped across both chunks.
    const std::vector<FilterCase> cases{
        {"report per line", {"{\"class\":\"VERSION\"}\n$GPRMC,1*00\r\n"}, "$GPRMC,1*00\r\n"},
        {"pretty-printed",
         {"{\n  \"class\": \"TPV\",\n  \"lat\": 1\n}\n$GPGLL,2\r\n"},
         "$GPGLL,2\r\n"},
        {"after a CR-only line",
         {"$GPRMC,1\r{\"class\":\"SKY\"}\n$GPBWC,2\r\n"},
         "$GPRMC,1\r$GPBWC,2\r\n"},
        {"leading blanks",
         {" {\"class\":\"DEVICES\"}\n\t{\"a\":1}\r\n  $GPXTE,3\r\n"},
         "  $GPXTE,3\r\n"},
        {"AIS and split calls",
         {"!AIVDM,1", ",1\r", "\n{\"cl", "ass\":1}\n$GP", "VTG,4\r\n"},
         "!AIVDM,1,1\r\n$GPVTG,4\r\n"},
        {"words and empty lines", {"hello $GPRMC\r\n\r\n$GPGLL,5\r\n"}, "$GPGLL,5\r\n"},
    };
    for (const auto& c : cases) {
        // A new filter for each case, as it remembers how the last chunk ended.
        GpsdReportFilter filter;
        std::string out;
        for (const auto& chunk : c.chunks) out += filter.pass(chunk);
        EXPECT_EQ(out, c.passed) << c.name;
    }
}

// The third case splits a CR LF between two chunks. The converter has to remember the CR, or it
// would put a second one before the LF.
TEST(NetworkLineEnds, AnLfAloneEndsALineAndCrLfStaysAsItIs) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"$A,1\n$B,2\n"}, "$A,1\r\n$B,2\r\n"},
        {{"$A,1\r\n$B,2\r\n"}, "$A,1\r\n$B,2\r\n"},
        {{"$A,1\r", "\n$B,2\r"}, "$A,1\r\n$B,2\r"},
        {{"$A,1", "\n", "\n"}, "$A,1\r\n\r\n"},
        {{"\n"}, "\r\n"},
    };
    for (const auto& [chunks, expected] : cases) {
        NetworkLineEnds ends;
        std::string out;
        // Appends to out, so the chunks of a case add up to one text.
        for (const auto& chunk : chunks) ends.convert(chunk, out);
        EXPECT_EQ(out, expected) << ::testing::PrintToString(chunks);
    }
}

// The result holds indices into the list of families. With v6, v6, v4, v4 and v4 preferred, the
// first v4 is 2, then v6 gives 0, v4 gives 3 and v6 gives 1. Without a preference the family of
// the first address begins. A preferred family that is absent changes nothing, and when one family
// runs out the rest of the other follow in order.
TEST(ConnectionOrder, ThePreferredFamilyFirstThenTheFamiliesTakeTurns) {
    const int v4 = AF_INET, v6 = AF_INET6;
    struct Case {
        std::vector<int> families;
        int preferred;
        std::vector<std::size_t> order;
    };
    const std::vector<Case> cases{
        {{v6, v6, v4, v4}, AF_UNSPEC, {0, 2, 1, 3}},
        {{v6, v6, v4, v4}, v4, {2, 0, 3, 1}},
        {{v6, v4}, v4, {1, 0}},
        {{v4, v4}, v6, {0, 1}},
        {{v6, v4, v4, v4}, v6, {0, 1, 2, 3}},
        {{}, v4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectionOrder(c.families, c.preferred), c.order)
            << ::testing::PrintToString(c.families) << " preferring " << c.preferred;
}

using test::failureCode;

// A loopback listener on a free port.
struct Listener {
    explicit Listener(int backlog = 8) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system choose a free one; getsockname below reads back
        // which it was.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, backlog);
        socklen_t length = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        // The connections made by fill stay open until here, because they have to hold their
        // places in the queue.
        for (int c : others) close(c);
        close(fd);
    }
    // A copy would close the same descriptors a second time.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // The next connection within the timeout, or -1.
    int accept(int timeoutMs = 2000) const {
        pollfd p{fd, POLLIN, 0};
        // Polling first keeps accept from blocking for good when no one connects. A timeout of 0
        // only looks whether someone is there.
        if (poll(&p, 1, timeoutMs) <= 0) return -1;
        return ::accept(fd, nullptr, nullptr);
    }
    // Connections that fill the queue, so that no further one is answered.
    void fill() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, because a connect that finds the queue full would otherwise hold up
            // the test.
            const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
            others.push_back(c);
        }
        // Gives the connections a moment to take their places before the port under test tries its
        // own.
        usleep(50000);
    }
    std::string url(const char* scheme = "tcp") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }
    int fd;
    int port;
    std::vector<int> others;
};

// Expects a time point of the steady clock, which a change of the system's time does not disturb.
double seconds(auto since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Serves the ports until `done` holds or the time is up.
template <typename Done>
bool pumpUntil(RealSerialPorts& ports, Done done, double limit = 3.0) {
    const auto start = std::chrono::steady_clock::now();
    while (seconds(start) < limit) {
        // Data is taken in before the condition is asked, so the condition sees what has just
        // arrived.
        ports.receiveAll();
        if (done()) return true;
        ports.wait({}, 20);
    }
    // The time ran out. Some callers expect just that, and others ignore the result and check what
    // was collected.
    return false;
}

TEST(NetworkConnection, IsMadeInTheBackgroundAndNamesWhoAnswered) {
    Listener server;
    // The first entry is port 1 and the second port 2; /dev/null stands in for the port a test
    // does not use.
    RealSerialPorts ports({server.url(), "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    // The connection can stand before the server calls accept, since the system completes it in
    // the listening queue.
    EXPECT_EQ(ports.settle(1, 5), "127.0.0.1:" + std::to_string(server.port));
    EXPECT_FALSE(ports.failing(1));
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(write(peer, "$GPAAA,1\n", 9), 9);
    std::optional<std::string> line;
    // Assigns and tests in one step, so the line that ended the loop is still there for the check
    // below.
    EXPECT_TRUE(pumpUntil(ports, [&] { return (line = ports.takeLine(1)).has_value(); }));
    EXPECT_EQ(line, "$GPAAA,1") << "an LF alone ends a network line";
    close(peer);
}

TEST(NetworkConnection, ARefusedConnectionIsUnavailableWithItsReason) {
    int port;
    {
        // Takes a free port and gives it up again at the end of the block, so that no one listens
        // there.
        Listener gone;
        port = gone.port;
    }
    RealSerialPorts ports({"tcp://127.0.0.1:" + std::to_string(port), "/dev/null"});
    // Most kernels refuse a loopback connection at once; others a moment later.
    IoError failure;
    try {
        // Both calls are inside the try block, since the refusal may come out of either one.
        ports.settle(ports.open(com1OpenString, PortDirection::input), 5);
    } catch (const IoError& e) {
        failure = e;
    }
    EXPECT_EQ(failure.code, code::deviceUnavailable);
    EXPECT_EQ(failure.reason, "connection refused (127.0.0.1:" + std::to_string(port) + ")");
}

// A listener that answers no one: the opening returns at once, and the port
// counts as failing (its keys are served) and stays one without data, looked
// for again without reports; --ports hears why after the address's deadline.
TEST(NetworkConnection, OneThatNeverStandsLeavesAPortWithoutData) {
    Listener server(0);
    server.fill();
    RealSerialPorts ports({server.url(), "/dev/null"});
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    // The opening must not wait for the connection, which cannot be made here at all.
    EXPECT_LT(seconds(start), 0.1);
    EXPECT_TRUE(ports.failing(1));
    // The condition holds if asking the port throws, or if the port stops counting as failing.
    // Neither may happen in 2.5 seconds, so false is the expected result.
    EXPECT_FALSE(pumpUntil(
        ports, [&] { return failureCode([&] { ports.waiting(1); }) != 0 || !ports.failing(1); },
        2.5));
    // Ends this port's attempts before a second one starts on the same listener.
    ports.close(1);

    RealSerialPorts report({server.url(), "/dev/null"});
    ASSERT_EQ(report.open(com1OpenString, PortDirection::input), 1);
    start = std::chrono::steady_clock::now();
    IoError failure;
    try {
        // Unlike the plain asking above, settle does report why the connection failed.
        report.settle(1, 5);
    } catch (const IoError& e) {
        failure = e;
    }
    EXPECT_GE(seconds(start), 1.9);
    EXPECT_EQ(failure.code, code::deviceUnavailable);
    EXPECT_EQ(failure.reason,
              "connection timed out (127.0.0.1:" + std::to_string(server.port) + ")");
}

// Bytes that came with the end of the connection are read, and the drop is
// news (57 once), as for a connection that delivered earlier.
TEST(NetworkConnection, DataThatCameWithTheEndCountsAsHavingWorked) {
    Listener server;
    RealSerialPorts ports({server.url(), "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    ports.settle(1, 5);
    const int peer = server.accept();
    ASSERT_EQ(write(peer, "$GPAAA,1\r\n", 10), 10);
    close(peer);
    // Lets both the bytes and the end of the connection arrive, so that the port finds them
    // together.
    usleep(50000);
    std::vector<int> codes;
    std::optional<std::string> line;
    pumpUntil(ports, [&] {
        // When takeLine throws, line keeps what it held, but a call that finds nothing clears it.
        // The line and the failure therefore have to come from neighbouring calls.
        if (const int c = failureCode([&] { line = ports.takeLine(1); })) codes.push_back(c);
        return line.has_value() && !codes.empty();
    });
    EXPECT_EQ(line, "$GPAAA,1");
    // Exactly one code: the drop is not reported again on later calls.
    EXPECT_EQ(codes, std::vector<int>{code::deviceIoError});
    // Connected again after the short pause; the LF of the line end stays.
    int again = -1;
    // accept(0) does not wait, so the ports go on being served while the test looks for the new
    // connection.
    pumpUntil(ports, [&] { return (again = server.accept(0)) >= 0; });
    ASSERT_GE(again, 0);
    ASSERT_EQ(write(again, "$GPBBB,2\r\n", 10), 10);
    line.reset();
    EXPECT_TRUE(pumpUntil(ports, [&] {
        failureCode([&] { line = ports.takeLine(1); });
        return line.has_value();
    }));
    // The first line ended at its CR. The LF after it stayed in the buffer through the
    // reconnection and now opens the next line.
    EXPECT_EQ(line, "\n$GPBBB,2");
    close(again);
}

TEST(NetworkConnection, OneThatBroughtNothingIsReplacedWhenDataIsLost) {
    Listener server;
    RealSerialPorts ports({server.url(), "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    ports.settle(1, 5);
    const int first = server.accept();
    ASSERT_GE(first, 0);
    // The connection is far younger than 60 seconds, so the call leaves it alone; with 0 below,
    // any age is enough.
    ports.dataLost(1, 60);
    EXPECT_EQ(server.accept(100), -1) << "a connection younger than the interval is kept";
    ports.dataLost(1, 0);
    char byte;
    // A read of 0 bytes means that the other side has closed; on a connection still open it would
    // block.
    EXPECT_EQ(read(first, &byte, 1), 0) << "the silent connection was closed";
    const int second = server.accept();
    EXPECT_GE(second, 0) << "and a fresh one made";
    close(first);
    close(second);
}

// Returns once the system has completed the connection, which does not need the server to have
// accepted it yet.
int connectTo(int port) {
    const int c = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    EXPECT_EQ(connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return c;
}

// Without a wait in between: the client connected before the write gets it.
TEST(NetworkServer, AClientConnectedBeforeAWriteReceivesIt) {
    int port;
    {
        // The URL needs a port number before the server exists, so a listener finds a free one and
        // releases it at the end of the block.
        Listener probe;
        port = probe.port;
    }
    RealSerialPorts ports({"/dev/null", "tcp-listen://127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(ports.open(com2OpenString, PortDirection::output), 2);
    const int client = connectTo(port);
    // Nothing has served the ports since the client connected, so the write itself has to accept
    // waiting clients before it sends.
    ports.write(2, "\n$GPAAA,1\r");
    pollfd p{client, POLLIN, 0};
    // Makes sure that data is there, so the read below cannot block when nothing was sent.
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    char got[64];
    EXPECT_EQ(std::string(got, std::size_t(read(client, got, sizeof got))), "\n$GPAAA,1\r");
    close(client);
}

// A client's line longer than the receive buffer is lost whole, reported
// as an overrun once; the lines after it arrive, an LF alone ending them.
TEST(NetworkServer, AClientsEndlessLineIsLostWholeAsAnOverrun) {
    int port;
    {
        Listener probe;
        port = probe.port;
    }
    RealSerialPorts ports({"tcp-listen://127.0.0.1:" + std::to_string(port), "/dev/null"});
    ASSERT_EQ(ports.open(com1OpenString, PortDirection::input), 1);
    const int client = connectTo(port);
    // The condition never holds, so this simply serves the ports for a tenth of a second.
    pumpUntil(
        ports, [] { return false; }, 0.1);  // accepted
    const std::string endless(30000, '7');
    ASSERT_EQ(write(client, "$GPXXX,", 7), 7);
    ASSERT_EQ(write(client, endless.data(), endless.size()), ssize_t(endless.size()));
    // The 7, CR and LF end the long line at last. Two short lines follow that must not be lost
    // with it.
    ASSERT_EQ(write(client, "7\r\n$GPBBB,1\n$GPCCC,2\n", 21), 21);
    std::vector<int> codes;
    std::vector<std::string> lines;
    pumpUntil(ports, [&] {
        // Takes everything that is ready in this round. A failure is noted and the loop goes on,
        // since good lines may stand behind it.
        for (;;) {
            std::optional<std::string> line;
            if (const int c = failureCode([&] { line = ports.takeLine(1); })) {
                codes.push_back(c);
                continue;
            }
            if (!line) break;
            lines.push_back(*line);
        }
        return lines.size() >= 2;
    });
    EXPECT_EQ(codes, std::vector<int>{code::receiveOverrun});
    // The LF in front of each line is the end of the line before it. An LF alone is first turned
    // into CR LF; the CR ends its line and the LF then opens the next.
    EXPECT_EQ(lines, (std::vector<std::string>{"\n$GPBBB,1", "\n$GPCCC,2"}));
    close(client);
}

}  // namespace
}  // namespace orvek
