#pragma once
// A small block of memory that the processes of one user share by name, with a lock between
// them. The block lives in the user's private runtime folder (see engineslot.h), so no other
// user can create it first, read it or write to it; a block found there that is not the
// user's own, or that others may open, is refused.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedBlock
{
public:
    enum class Open
    {
        Create, // make the block, or take over one of ours that a dead process left behind
        Attach, // open a block that another process made
    };

    SharedBlock() = default;
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    enum class Result
    {
        Opened,
        Missing, // Attach: nobody has made the block
        Refused, // the block or the runtime folder is not the user's own, or cannot be used
    };

    // Opens the block `name` of `size` bytes. A created block holds zero bytes only; an
    // attached one must be at least `size` bytes long. The reason of a failure is in `error`.
    Result open(const std::string& name, std::size_t size, Open how, std::string& error);
    void close();
    bool isOpen() const { return m_data != nullptr; }

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    // The lock between processes, held briefly around each read or write of the block. A
    // holder that dies releases it.
    bool lock();
    void unlock();

    // Removes the block's name, so that later openers find no block; processes that have it
    // open keep their mapping. Only a block that this object created is removed, and only
    // while its name still leads to it.
    void removeName();

    // Removes whatever block bears `name`: for the one process that may know that its maker
    // is dead.
    static void removeStale(const std::string& name);

private:
    std::intptr_t m_handle = -1;  // the file
    std::intptr_t m_mapping = -1; // the file mapping, where the system has one
    char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_created = false;
    std::string m_path;
};

} // namespace platform
