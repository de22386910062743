// SPDX-License-Identifier: MIT
#include "core/testbed.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace ostrum::sim {

struct Testbed::Attached {
    IoctlHandler handler;
    UMockdevIoctlBase *base = nullptr;
    ~Attached() {
        if (base)
            g_object_unref(base);
    }
};

namespace {

gboolean on_ioctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer user) {
    auto *attached = static_cast<IoctlHandler *>(user);
    IoctlResult r;
    {
        IoctlCall call(client);
        r = (*attached)(call);
    }
    umockdev_ioctl_client_complete(client, r.result, r.error);
    return TRUE;
}

[[noreturn]] void fail(const std::string &what, GError *error) {
    std::string msg = what + (error ? std::string(": ") + error->message : std::string());
    if (error)
        g_error_free(error);
    throw std::runtime_error(msg);
}

void make_parents(const std::string &path) {
    const std::string parent = path.substr(0, path.rfind('/'));
    if (access(parent.c_str(), F_OK) == 0)
        return;
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        mkdir(path.substr(0, pos).c_str(), 0755);
}

bool on_memory_file_system(const char *dir) {
    struct stat st;
    struct statfs fs;
    return dir && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) &&
           access(dir, W_OK | X_OK) == 0 && statfs(dir, &fs) == 0 &&
           (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

// The folder umockdev makes the testbed in: TMPDIR when the user set it;
// otherwise a memory file system when there is a writable one, since a
// testbed is some hundred small files made at every start and removed at
// every end; otherwise glib's default. umockdev takes glib's temporary
// folder, which glib reads from TMPDIR once per process: TMPDIR is set for
// that one reading, before the first testbed starts any thread, and taken
// away again so that the program's environment stays as it was.
std::string testbed_folder() {
    static std::once_flag chosen;
    std::call_once(chosen, [] {
        const char *user = getenv("TMPDIR");
        if (user && *user)
            return;
        for (const char *dir : {static_cast<const char *>(getenv("XDG_RUNTIME_DIR")), "/dev/shm"}) {
            if (on_memory_file_system(dir)) {
                setenv("TMPDIR", dir, 1);
                g_get_tmp_dir();
                unsetenv("TMPDIR");
                return;
            }
        }
    });
    return g_get_tmp_dir();
}

// umockdev aborts the process when it cannot make a file, so the testbed's
// folder is checked first.
void check_folder(const std::string &dir) {
    struct stat st;
    int error = 0;
    if (stat(dir.c_str(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (access(dir.c_str(), W_OK | X_OK) != 0)
        error = errno;
    if (error)
        throw std::runtime_error("cannot make the testbed in " + dir + ": " + strerror(error));
}

// umockdev's preload yields with usleep(0) after each emulated ioctl. Under
// the default timer slack of 50 us that yield sleeps for most of a timer
// period, half the cost of every request. The slack is the calling thread's
// and passes to the threads and programs it starts later: the emulator's
// serving threads, and the program that ostrum-sim or a test runs.
UMockdevTestbed *new_testbed() {
    check_folder(testbed_folder());
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return umockdev_testbed_new();
}

// Whether count more descriptors can be opened now: takes them and gives
// them back.
bool descriptors_free(int count) {
    std::vector<int> taken;
    for (int k = 0; k < count; ++k) {
        const int fd = open("/", O_PATH | O_CLOEXEC);
        if (fd < 0)
            break;
        taken.push_back(fd);
    }
    for (int fd : taken)
        close(fd);
    return static_cast<int>(taken.size()) == count;
}

} // namespace

unsigned long IoctlCall::request() const { return umockdev_ioctl_client_get_request(client_); }

uint8_t *IoctlCall::data(size_t len) {
    if (resolved_)
        umockdev_ioctl_data_unref(resolved_);
    GError *error = nullptr;
    resolved_ = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client_), 0, len, &error);
    if (!resolved_) {
        if (error)
            g_error_free(error);
        return nullptr;
    }
    return resolved_->data;
}

IoctlCall::~IoctlCall() {
    if (resolved_)
        umockdev_ioctl_data_unref(resolved_);
}

Testbed::Testbed() : testbed_(new_testbed()) {
    gchar *root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
}

Testbed::~Testbed() {
    attached_.clear();
    g_object_unref(testbed_);
    for (int master : ptys_)
        close(master);
}

void Testbed::reserve_descriptors(int count) {
    if (descriptors_free(count))
        return;
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0 && descriptors_free(count))
            return;
    }
    const unsigned long most =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<unsigned long>(limit.rlim_cur) : 0;
    throw std::runtime_error("too many open files for the testbed: the limit is " +
                             std::to_string(most) + " (ulimit -n)");
}

void Testbed::add_char_device(const std::string &name, IoctlHandler handler) {
    add_tty(name);
    auto attached = std::make_unique<Attached>();
    attached->handler = std::move(handler);
    attached->base = umockdev_ioctl_base_new();
    g_signal_connect(attached->base, "handle-ioctl", G_CALLBACK(on_ioctl), &attached->handler);
    const std::string node = "/dev/" + name;
    GError *error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), attached->base, &error))
        fail("cannot attach to " + node, error);
    attached_.push_back(std::move(attached));
}

int Testbed::add_tty(const std::string &name) {
    // A pty and the node's link to its far end: all that a program opening
    // the node reaches, and what umockdev's preload diverts the ioctls of an
    // attached node from. umockdev's own devices add eight files of device
    // tree to each node, which nothing here reads.
    reserve_descriptors(kNodeDescriptors);
    const std::string node = root_ + "/dev/" + name;
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char line[64];
    if (master < 0)
        throw std::runtime_error("cannot open a pty for /dev/" + name + ": " + strerror(errno));
    ptys_.push_back(master);
    make_parents(node);
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, line, sizeof line) != 0 || symlink(line, node.c_str()) != 0)
        throw std::runtime_error("cannot make /dev/" + name + ": " + strerror(errno));
    return master;
}

void Testbed::write_file(const std::string &path, const std::string &content) {
    const std::string full = root_ + path;
    make_parents(full);
    FILE *f = fopen(full.c_str(), "w");
    if (!f)
        throw std::runtime_error("cannot write " + full);
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
}

void Testbed::remove_file(const std::string &path) {
    const std::string full = root_ + path;
    if (unlink(full.c_str()) != 0)
        rmdir(full.c_str());
}

void Testbed::make_unopenable(const std::string &path) {
    remove_file(path);
    const std::string full = root_ + path;
    make_parents(full);
    mkdir(full.c_str(), 0755);
}

} // namespace ostrum::sim
