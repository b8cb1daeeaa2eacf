// The Windows twin of lock_helper: drives the lock file handle alone, without Qt, so
// that mingw-w64 can build it and Wine can run it (tests/lock/win_lock_test.sh).
//   hold   <file>   lock and say LOCKED or REFUSED; a holder writes a line, keeps the
//                   file until a "release" line or the end of its input, then closes
//                   and deletes it and says RELEASED
//   try    <file>   one attempt: LOCKED (then released at once) or REFUSED
//   read   <file>   READ and the content, or UNREADABLE and the Windows error code
//   delete <file>   DELETED or KEPT and the error code
#include "platform/TextFileLock.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <windows.h>

namespace
{

std::wstring widen(const std::string& utf8)
{
    const int size
        = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(
            CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

int hold(const std::string& file)
{
    TextFileLock lock;
    lock.Assign(file);
    if (!lock.Rewrite()) {
        std::cout << "REFUSED" << std::endl;
        return 0;
    }
    lock.Write("Painel de Senha em uso\r\n");
    if (!lock.Flush()) {
        std::cout << "UNWRITABLE" << std::endl;
        return 1;
    }
    std::cout << "LOCKED" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line.rfind("release", 0) != 0) { }
    lock.CloseAndDelete(file);
    std::cout << "RELEASED" << std::endl;
    return 0;
}

int attempt(const std::string& file)
{
    TextFileLock lock;
    lock.Assign(file);
    if (!lock.Rewrite()) {
        std::cout << "REFUSED" << std::endl;
        return 0;
    }
    std::cout << "LOCKED" << std::endl;
    lock.CloseAndDelete(file);
    return 0;
}

int readFile(const std::string& file)
{
    HANDLE h = ::CreateFileW(widen(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::cout << "UNREADABLE " << ::GetLastError() << std::endl;
        return 0;
    }
    char buf[256];
    DWORD n = 0;
    const BOOL ok = ::ReadFile(h, buf, sizeof buf - 1, &n, nullptr);
    ::CloseHandle(h);
    if (!ok) {
        std::cout << "UNREADABLE " << ::GetLastError() << std::endl;
        return 0;
    }
    std::string text(buf, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::cout << "READ " << text << std::endl;
    return 0;
}

int deleteFile(const std::string& file)
{
    if (::DeleteFileW(widen(file).c_str()))
        std::cout << "DELETED" << std::endl;
    else
        std::cout << "KEPT " << ::GetLastError() << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    const std::string file = argv[2];
    if (mode == "hold")
        return hold(file);
    if (mode == "try")
        return attempt(file);
    if (mode == "read")
        return readFile(file);
    if (mode == "delete")
        return deleteFile(file);
    return 2;
}
