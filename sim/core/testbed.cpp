// SPDX-License-Identifier: MIT
#include "core/testbed.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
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
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
        mkdir(path.substr(0, pos).c_str(), 0755);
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

Testbed::Testbed() : testbed_(umockdev_testbed_new()) {
    gchar *root = umockdev_testbed_get_root_dir(testbed_);
    root_ = root;
    g_free(root);
}

Testbed::~Testbed() {
    attached_.clear();
    g_object_unref(testbed_);
}

void Testbed::add_char_device(const std::string &name, const std::string &subsystem, int major,
                              int minor, IoctlHandler handler) {
    char desc[512];
    snprintf(desc, sizeof desc,
             "P: /devices/%s/%s\nN: %s\nE: DEVNAME=/dev/%s\nE: SUBSYSTEM=%s\nA: dev=%d:%d\n",
             subsystem.c_str(), name.c_str(), name.c_str(), name.c_str(), subsystem.c_str(), major,
             minor);
    GError *error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, desc, &error))
        fail("cannot add /dev/" + name, error);
    auto attached = std::make_unique<Attached>();
    attached->handler = std::move(handler);
    attached->base = umockdev_ioctl_base_new();
    g_signal_connect(attached->base, "handle-ioctl", G_CALLBACK(on_ioctl), &attached->handler);
    const std::string node = "/dev/" + name;
    if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), attached->base, &error))
        fail("cannot attach to " + node, error);
    attached_.push_back(std::move(attached));
}

int Testbed::add_tty(const std::string &name) {
    char desc[512];
    snprintf(desc, sizeof desc,
             "P: /devices/tty/%s\nN: %s\nE: DEVNAME=/dev/%s\nE: SUBSYSTEM=tty\nA: dev=4:64\n",
             name.c_str(), name.c_str(), name.c_str());
    GError *error = nullptr;
    if (!umockdev_testbed_add_from_string(testbed_, desc, &error))
        fail("cannot add /dev/" + name, error);
    const std::string node = "/dev/" + name;
    return umockdev_testbed_get_dev_fd(testbed_, node.c_str());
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
