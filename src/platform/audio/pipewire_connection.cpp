// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/pipewire_connection.h"

#include "platform/audio/pipewire_names.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pipewire/pipewire.h>

namespace dittaro::audio {

// The PipeWire objects the connection owns. core and registry are null while disconnected, and
// retry is a timer on the loop.
struct PipeWireConnection::Parts {
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_source* retry = nullptr;
};

namespace {

// How long the server may take to answer the first time.
constexpr int kAnswerMs = 3000;
// One second between attempts to reconnect.
constexpr long kRetryNs = 1'000'000'000;

// Base tables that set only the version; connect() copies them and fills in this class's handlers.
const pw_core_events kCoreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    return events;
}();

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    return events;
}();

// Accepts a positive decimal below 1,000,000. A missing, unparsable, zero, negative or larger
// value gives the fallback. Example: "48000" gives 48000; "abc" gives the fallback.
int intProperty(const spa_dict* props, const char* key, int fallback) {
    const char* text = props != nullptr ? spa_dict_lookup(props, key) : nullptr;
    if (text == nullptr) {
        return fallback;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value > 0 && value < 1'000'000 ? static_cast<int>(value) : fallback;
}

} // namespace

// Holds the thread loop's lock for its lifetime. State that the loop thread also touches is read
// or changed only while it is held.
PipeWireConnection::Lock::Lock(PipeWireConnection& connection) : loop_(connection.loop_) {
    pw_thread_loop_lock(loop_);
}

PipeWireConnection::Lock::~Lock() {
    pw_thread_loop_unlock(loop_);
}

PipeWireConnection::PipeWireConnection() : parts_(std::make_unique<Parts>()) {}

// Initialises PipeWire, then builds the loop, the context and the retry timer, starts the thread,
// connects under the lock, and waits for the first sync. Each failure returns nullptr with a
// reason, and the destructor skips members never built.
std::unique_ptr<PipeWireConnection> PipeWireConnection::open(std::string& error) {
    pw_init(nullptr, nullptr);
    std::unique_ptr<PipeWireConnection> connection(new PipeWireConnection());
    Parts& parts = *connection->parts_;
    connection->loop_ = pw_thread_loop_new("dittaro-pipewire", nullptr);
    if (connection->loop_ == nullptr) {
        error = "PipeWire could not start its thread";
        return nullptr;
    }
    // The real-time variant of the client configuration: the thread that fills the
    // device's buffers gets a real-time priority where the system grants one.
    pw_properties* props = pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr);
    setApplicationProperties(props);
    // The context runs on the thread loop's loop, so every callback runs on that loop's thread.
    parts.context = pw_context_new(pw_thread_loop_get_loop(connection->loop_), props, 0);
    if (parts.context == nullptr) {
        error = "PipeWire could not create its context";
        return nullptr;
    }
    parts.retry = pw_loop_add_timer(pw_thread_loop_get_loop(connection->loop_),
                                    &PipeWireConnection::onRetry, connection.get());
    if (pw_thread_loop_start(connection->loop_) != 0) {
        error = "PipeWire could not start its thread";
        return nullptr;
    }
    Lock lock(*connection);
    // errno from the failed connect goes into the error text.
    if (!connection->connect()) {
        error =
            std::string("the PipeWire sound server does not answer (") + std::strerror(errno) + ")";
        return nullptr;
    }
    // synced_ comes from onDone once the sync sent by connect returns, which proves the server
    // answered; lost_ means the connection broke meanwhile.
    if (!connection->waitUntil([&c = *connection] { return c.synced_ || c.lost_; }, kAnswerMs) ||
        connection->lost_) {
        error = "the PipeWire sound server does not answer";
        return nullptr;
    }
    return connection;
}

// The loop thread is stopped first so no callback runs during teardown. Then come the core, the
// timer, the context and the loop, and pw_deinit pairs with pw_init in open.
PipeWireConnection::~PipeWireConnection() {
    if (loop_ != nullptr) {
        pw_thread_loop_stop(loop_);
    }
    disconnect();
    if (parts_->retry != nullptr) {
        pw_loop_destroy_source(pw_thread_loop_get_loop(loop_), parts_->retry);
    }
    if (parts_->context != nullptr) {
        pw_context_destroy(parts_->context);
    }
    if (loop_ != nullptr) {
        pw_thread_loop_destroy(loop_);
    }
    pw_deinit();
}

// Returns false when pw_context_connect fails. Otherwise it resets the flags, hooks the core and
// registry events, sends a sync, and tells every client. It runs under the lock or on the loop
// thread.
bool PipeWireConnection::connect() {
    Parts& parts = *parts_;
    pw_properties* props = pw_properties_new(nullptr, nullptr);
    setApplicationProperties(props);
    parts.core = pw_context_connect(parts.context, props, 0);
    if (parts.core == nullptr) {
        return false;
    }
    lost_ = false;
    synced_ = false;
    // Function-local statics, each filled from its base table only once.
    static const pw_core_events coreEvents = [] {
        pw_core_events events = kCoreEvents;
        events.info = &PipeWireConnection::onInfo;
        events.done = &PipeWireConnection::onDone;
        events.error = &PipeWireConnection::onError;
        return events;
    }();
    pw_core_add_listener(parts.core, &parts.coreListener, &coreEvents, this);
    parts.registry = pw_core_get_registry(parts.core, PW_VERSION_REGISTRY, 0);
    static const pw_registry_events registryEvents = [] {
        pw_registry_events events = kRegistryEvents;
        events.global = &PipeWireConnection::onGlobal;
        events.global_remove = &PipeWireConnection::onGlobalRemove;
        return events;
    }();
    pw_registry_add_listener(parts.registry, &parts.registryListener, &registryEvents, this);
    // onDone compares each reply against this sequence number.
    syncSeq_ = pw_core_sync(parts.core, PW_ID_CORE, 0);
    // Runs after every reconnection as well, so clients rebuild their streams on the new core.
    for (Client* client : clients_) {
        client->connected(parts.core);
    }
    return true;
}

// Clients hear first, while the core still exists, so they can destroy their streams. The node and
// link maps are emptied because their ids belong to the old connection.
void PipeWireConnection::disconnect() {
    Parts& parts = *parts_;
    if (parts.core == nullptr) {
        return;
    }
    for (Client* client : clients_) {
        client->disconnected();
    }
    spa_hook_remove(&parts.registryListener);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(parts.registry));
    parts.registry = nullptr;
    spa_hook_remove(&parts.coreListener);
    pw_core_disconnect(parts.core);
    parts.core = nullptr;
    nodes_.clear();
    links_.clear();
}

// A client added while connected and not lost is connected at once; otherwise it waits for the
// next connect. The caller holds the lock.
void PipeWireConnection::addClient(Client& client) {
    clients_.insert(&client);
    if (parts_->core != nullptr && !lost_) {
        client.connected(parts_->core);
    }
}

// Does not call disconnected(); the client tears down its own stream, as PipeWireCapture does.
void PipeWireConnection::removeClient(Client& client) {
    clients_.erase(&client);
}

// Wakes every thread blocked in waitUntil; false means it does not wait for them to accept.
void PipeWireConnection::signal() {
    pw_thread_loop_signal(loop_, false);
}

// Builds an absolute deadline from timeoutMs, for example 3000 for 3 s. The caller holds the lock,
// which the wait releases. done is checked again after each wakeup, and on timeout its last value
// is returned.
bool PipeWireConnection::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    timespec until{};
    pw_thread_loop_get_time(loop_, &until, timeoutMs * 1'000'000LL);
    while (!done()) {
        if (pw_thread_loop_timed_wait_full(loop_, &until) != 0) {
            return done();
        }
    }
    return true;
}

// With downstream true, this finds a link whose output is node and returns the description of the
// node it feeds; false looks upstream. The first match in map order wins, and an empty string
// means nothing is known.
std::string PipeWireConnection::linkedNodeDescription(unsigned node, bool downstream) const {
    for (const auto& [id, ends] : links_) {
        const auto [output, input] = ends;
        const unsigned self = downstream ? output : input;
        const unsigned other = downstream ? input : output;
        if (self == node) {
            const auto found = nodes_.find(other);
            if (found != nodes_.end()) {
                return found->second;
            }
        }
    }
    return {};
}

// The graph rate and minimum quantum come from the server's core info; a missing or bad value
// keeps the previous one.
void PipeWireConnection::onInfo(void* data, const pw_core_info* info) {
    auto& self = *static_cast<PipeWireConnection*>(data);
    self.graphRate_ = intProperty(info->props, "default.clock.rate", self.graphRate_);
    self.minQuantum_ = intProperty(info->props, "default.clock.min-quantum", self.minQuantum_);
}

void PipeWireConnection::onDone(void* data, unsigned id, int seq) {
    auto& self = *static_cast<PipeWireConnection*>(data);
    if (id == PW_ID_CORE && seq == self.syncSeq_) {
        self.synced_ = true;
        self.signal();
    }
}

void PipeWireConnection::onError(void* data, unsigned id, int, int res, const char*) {
    auto& self = *static_cast<PipeWireConnection*>(data);
    // Only a broken connection ends it; other errors belong to a stream, which hears of
    // them itself.
    if (id != PW_ID_CORE || res != -EPIPE || self.lost_) {
        return;
    }
    // Waiters wake to see lost_, so a pending open fails instead of timing out.
    self.lost_ = true;
    self.signal();
    // The core cannot go inside its own event: the retry does it, at once.
    timespec soon{0, 1};
    pw_loop_update_timer(pw_thread_loop_get_loop(self.loop_), self.parts_->retry, &soon, nullptr,
                         false);
}

// Runs on the loop thread. A lost core is torn down and a new connect tried. When that fails,
// lost_ stays set so addClient connects no one, and the timer is armed again for about a second
// later. An existing core means nothing was lost.
void PipeWireConnection::onRetry(void* data, std::uint64_t) {
    auto& self = *static_cast<PipeWireConnection*>(data);
    if (self.lost_) {
        self.disconnect();
    }
    if (self.parts_->core != nullptr || self.connect()) {
        return;
    }
    self.lost_ = true;
    // kRetryNs - 1 keeps tv_nsec below one whole second.
    timespec later{0, kRetryNs - 1};
    pw_loop_update_timer(pw_thread_loop_get_loop(self.loop_), self.parts_->retry, &later, nullptr,
                         false);
}

// Keeps each node's description (else its name, else empty) and each link's ends by global id, for
// linkedNodeDescription. A link with a missing end stores 0 for it.
void PipeWireConnection::onGlobal(void* data, unsigned id, unsigned, const char* type, unsigned,
                                  const spa_dict* props) {
    auto& self = *static_cast<PipeWireConnection*>(data);
    if (props == nullptr) {
        return;
    }
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        const char* description = spa_dict_lookup(props, PW_KEY_NODE_DESCRIPTION);
        const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
        self.nodes_[id] = description != nullptr ? description : name != nullptr ? name : "";
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
        const int output = intProperty(props, PW_KEY_LINK_OUTPUT_NODE, 0);
        const int input = intProperty(props, PW_KEY_LINK_INPUT_NODE, 0);
        self.links_[id] = {static_cast<unsigned>(output), static_cast<unsigned>(input)};
    }
}

// Erases from both maps, since an id belongs to only one kind of global.
void PipeWireConnection::onGlobalRemove(void* data, unsigned id) {
    auto& self = *static_cast<PipeWireConnection*>(data);
    self.nodes_.erase(id);
    self.links_.erase(id);
}

} // namespace dittaro::audio
