// Windows: the sharing mode does the locking. GENERIC_WRITE with FILE_SHARE_READ lets
// readers in and refuses every other writer and every deletion while the handle is open;
// file servers apply the same rule to shared folders.
#include "platform/TextFileLock.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <algorithm>
#include <cerrno>
#include <windows.h>

namespace
{

// The errno value nearest to a Windows error, for the log's reason.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int size = ::MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
        wide.data(), size);
    return wide;
}

} // namespace

bool TextFileLock::IsOpen() const
{
    return m_handle != nullptr;
}

bool TextFileLock::Rewrite()
{
    if (IsOpen())
        Close();
    m_buffer.clear();
    m_heldElsewhere = false;
    m_error = 0;
    const std::wstring name = widen(m_name);
    if (name.empty())
        return false;
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        // A file another user left behind: deleting it fails while a holder has it
        // open (its sharing mode has no FILE_SHARE_DELETE), so a deleted file was stale.
        if (::DeleteFileW(name.c_str()))
            h = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        m_heldElsewhere = error == ERROR_SHARING_VIOLATION;
        m_error = errnoOf(error);
        return false;
    }
    m_handle = h;
    return true;
}

bool TextFileLock::writeBuffer()
{
    size_t done = 0;
    while (done < m_buffer.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(m_buffer.size() - done, 1u << 20));
        if (!::WriteFile(
                static_cast<HANDLE>(m_handle), m_buffer.data() + done, chunk, &written, nullptr)
            || written == 0) {
            m_error = errnoOf(::GetLastError());
            m_buffer.erase(0, done);
            return false;
        }
        done += written;
    }
    m_buffer.clear();
    return true;
}

bool TextFileLock::Flush()
{
    if (!IsOpen())
        return false;
    if (!writeBuffer())
        return false;
    if (::FlushFileBuffers(static_cast<HANDLE>(m_handle)) == 0) {
        m_error = errnoOf(::GetLastError());
        return false;
    }
    return true;
}

bool TextFileLock::Close()
{
    if (!IsOpen())
        return false;
    const bool written = writeBuffer();
    HANDLE h = static_cast<HANDLE>(m_handle);
    m_handle = nullptr;
    m_buffer.clear();
    const bool closed = ::CloseHandle(h) != 0;
    return written && closed;
}

bool TextFileLock::CloseAndDelete(const std::string& fileName)
{
    if (!Close())
        return false;
    // refused by the sharing rule while another process holds the file
    const std::wstring name = widen(fileName);
    if (!name.empty())
        ::DeleteFileW(name.c_str());
    return true;
}
