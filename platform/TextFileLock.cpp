// The parts of the lock handle that do not depend on the operating system.
#include "platform/TextFileLock.h"

TextFileLock::~TextFileLock()
{
    if (IsOpen())
        Close();
}

void TextFileLock::Assign(const std::string& fileName)
{
    if (IsOpen())
        Close();
    m_name = fileName;
    m_buffer.clear();
}

bool TextFileLock::Write(const std::string& bytes)
{
    if (!IsOpen())
        return false;
    m_buffer += bytes;
    return true;
}

bool TextFileLock::Discard(const std::string& fileName)
{
    m_buffer.clear();
    return CloseAndDelete(fileName);
}
