#ifndef LINKPROXY_H
#define LINKPROXY_H

#include <QtGlobal>

#include <atomic>
#include <thread>

// A TCP proxy on 127.0.0.1 between the program and the simulated relay, for tests of a bad link.
// It serves one connection at a time on a thread of its own and forwards bytes both ways; the test
// stalls it, lets it trickle at a given rate, cuts it after a number of bytes, or resets it. Its
// sockets keep small buffers so that a stalled or slow link backs up into the sender.
class LinkProxy
{
public:
    enum Direction { Up, Down }; // Up: program to relay; Down: relay to program

    LinkProxy() = default;
    ~LinkProxy();
    LinkProxy(const LinkProxy &) = delete;
    LinkProxy &operator=(const LinkProxy &) = delete;

    bool start(quint16 targetPort);
    void stop();
    quint16 port() const { return m_port; }

    // A stalled link forwards nothing (in both directions) until released.
    void setStalled(bool on) { m_stalled = on; }
    // The link stalls once `bytes` more bytes went from the program to the relay.
    void stallAfter(qint64 bytes) { m_stallAt = m_up + bytes; }
    // Bytes per second forwarded from the program to the relay; 0 forwards as fast as it can.
    void setTrickle(int bytesPerSecond) { m_rate = bytesPerSecond; }
    // The link holds up to `bytes` on their way to the relay, as a modem or a serial converter does:
    // it takes them from the program long before it has passed them on. 0: the link holds nothing
    // but its sockets' small buffers.
    void setHold(qint64 bytes) { m_hold = bytes; }
    // After `bytes` more bytes in `direction` the link is closed on both sides (-1: never), with a
    // reset when `reset` is set.
    void cutAfter(Direction direction, qint64 bytes, bool reset = false);
    // Ends the current connection with a reset on both sides.
    void reset() { m_resetNow = true; }
    // Connections are refused (accepted and closed at once) while on.
    void setRefuse(bool on) { m_refuse = on; }

    qint64 forwarded(Direction direction) const { return direction == Up ? m_up.load() : m_down.load(); }
    int connections() const { return m_connections; }

private:
    void run();
    void serve(int client);

    int m_listen = -1;
    quint16 m_port = 0;
    quint16 m_target = 0;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_resetNow{false};
    std::atomic<bool> m_refuse{false};
    std::atomic<int> m_rate{0};
    std::atomic<qint64> m_hold{0};
    std::atomic<qint64> m_stallAt{-1};
    std::atomic<bool> m_cutReset{false};
    std::atomic<qint64> m_cutUp{-1};
    std::atomic<qint64> m_cutDown{-1};
    std::atomic<qint64> m_up{0};
    std::atomic<qint64> m_down{0};
    std::atomic<int> m_connections{0};
};

#endif // LINKPROXY_H
