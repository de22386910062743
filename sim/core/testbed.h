// SPDX-License-Identifier: MIT
// The emulated controller's device tree: a umockdev testbed with character
// device nodes whose ioctls are answered by the kit's device models.
#pragma once

#include <umockdev.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrum::sim {

// One ioctl of an emulated node, seen from the model that answers it.
class IoctlCall {
  public:
    explicit IoctlCall(UMockdevIoctlClient *client) : client_(client) {}
    unsigned long request() const;
    // The len bytes that the caller's argument points to, readable and
    // writable in place; changes travel back to the caller when answered.
    // Null when the argument cannot be read.
    uint8_t *data(size_t len);
    ~IoctlCall();

  private:
    UMockdevIoctlClient *client_;
    UMockdevIoctlData *resolved_ = nullptr;
};

struct IoctlResult {
    int result = 0; // what the caller's ioctl returns
    int error = 0;  // errno when result is -1
};

using IoctlHandler = std::function<IoctlResult(IoctlCall &)>;

class Testbed {
  public:
    // Made in TMPDIR when it is set, otherwise on a memory file system when
    // there is a writable one (XDG_RUNTIME_DIR, /dev/shm), otherwise in glib's
    // default temporary folder. Throws std::runtime_error, with nothing made,
    // when that folder cannot take it. Gives the calling thread, and so the
    // threads and programs it starts afterwards, a timer slack of 1 ns.
    Testbed();
    ~Testbed();
    Testbed(const Testbed &) = delete;
    Testbed &operator=(const Testbed &) = delete;

    // The directory the preload maps "/" into (UMOCKDEV_DIR).
    const std::string &root() const { return root_; }

    // A character device node "/dev/NAME", a tty node as add_tty makes it,
    // whose ioctls go to the handler. Handlers run on umockdev's worker thread.
    void add_char_device(const std::string &name, IoctlHandler handler);
    // A tty node "/dev/NAME" backed by a pty; returns the master end, which
    // the testbed owns.
    int add_tty(const std::string &name);
    // A regular file at an absolute path inside the testbed ("/proc/axon").
    void write_file(const std::string &path, const std::string &content);
    void remove_file(const std::string &path);
    // A directory in place of a file: opening it read-write fails.
    void make_unopenable(const std::string &path);

    // Makes sure that count more descriptors can be opened, raising the soft
    // limit to the hard one when it is too low; throws std::runtime_error
    // when even that is not enough. umockdev aborts the process where it
    // runs out of descriptors, so each node is checked before it is made.
    static void reserve_descriptors(int count);
    // What a node takes at most: its pty, its ioctl socket or the hold that
    // the serial model keeps on its line, and one that umockdev opens and
    // closes again.
    static constexpr int kNodeDescriptors = 3;

  private:
    struct Attached;
    UMockdevTestbed *testbed_;
    std::string root_;
    std::vector<std::unique_ptr<Attached>> attached_;
    std::vector<int> ptys_; // the master ends of the nodes' ptys
};

} // namespace ostrum::sim
