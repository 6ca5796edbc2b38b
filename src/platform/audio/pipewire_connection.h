// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The connection to the PipeWire sound server, on a thread of its own (a pw_thread_loop).
// Every call into PipeWire holds that thread's lock. When the server goes away the streams
// built on the connection are told, and it tries again every second; once the server is back
// they are told again and build their streams anew. It also follows the server's nodes and
// links, to name the device a stream plays to.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

struct pw_core;
struct pw_core_info;
struct pw_thread_loop;
struct spa_dict;

namespace dittaro::audio {

class PipeWireConnection {
public:
    // A stream on the connection. Both calls come on the connection's thread, lock held.
    class Client {
    public:
        virtual void connected(pw_core* core) = 0;
        // The server went away: the client destroys its stream.
        virtual void disconnected() = 0;

    protected:
        ~Client() = default;
    };

    // Holds the connection thread's lock; only off that thread.
    class Lock {
    public:
        explicit Lock(PipeWireConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pw_thread_loop* loop_;
    };

    // nullptr when no server answers; `error` then says why.
    static std::unique_ptr<PipeWireConnection> open(std::string& error);
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    // Lock held. A client added while connected is told so at once.
    void addClient(Client& client);
    void removeClient(Client& client);

    // Lock held: wakes whoever waits in waitUntil.
    void signal();
    // Lock held: waits until `done` or `timeoutMs` has passed; the result of `done`.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs);

    // Lock held. The graph's sample rate and smallest period as the server announced them.
    int graphRate() const { return graphRate_; }
    int minQuantum() const { return minQuantum_; }
    // Lock held: the description of the node that `node` is linked to, downstream (what it
    // plays to) or upstream (what it captures from); "" when not linked.
    std::string linkedNodeDescription(unsigned node, bool downstream) const;

    pw_thread_loop* loop() const { return loop_; }

    struct Parts; // the PipeWire objects, in the source file

private:
    PipeWireConnection();
    bool connect();
    void disconnect();

    static void onInfo(void* data, const struct pw_core_info* info);
    static void onDone(void* data, unsigned id, int seq);
    static void onError(void* data, unsigned id, int seq, int res, const char* message);
    static void onGlobal(void* data, unsigned id, unsigned permissions, const char* type,
                         unsigned version, const struct spa_dict* props);
    static void onGlobalRemove(void* data, unsigned id);
    static void onRetry(void* data, std::uint64_t expirations);

    std::unique_ptr<Parts> parts_;
    pw_thread_loop* loop_ = nullptr;
    std::set<Client*> clients_;
    int graphRate_ = 48000;
    int minQuantum_ = 32;
    int syncSeq_ = -1;
    bool synced_ = false;
    bool lost_ = false;
    std::map<unsigned, std::string> nodes_;                   // id, description
    std::map<unsigned, std::pair<unsigned, unsigned>> links_; // id, (output node, input node)
};

} // namespace dittaro::audio
