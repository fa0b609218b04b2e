#pragma once
// Switches the process's C locale for one scope, as a desktop session does for the whole program (Qt calls
// setlocale(LC_ALL, "") at start), so a reader or writer can be checked under a decimal comma.
#include <clocale>
#include <string>

class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name)
        : m_old(std::setlocale(LC_ALL, nullptr)), m_ok(std::setlocale(LC_ALL, name) != nullptr)
    {
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the locale is not installed on this machine.
    bool Ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok;
};

// The locales with a decimal comma that the set-up installs.
inline const char* const kCommaLocales[] = {"ru_RU.UTF-8", "de_DE.UTF-8"};
