// Switches the process to a locale whose decimal separator is a comma, for tests that
// prove our formatting ignores it. Uses an installed German or French locale, or one
// compiled with localedef into a temporary folder (LOCPATH) when the system has the
// locale sources but no compiled locale. Restores the "C" locale on destruction.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class CommaLocale {
public:
    CommaLocale() {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
            if (Try(name))
                return;
        std::string folder = CompiledFolder();
        if (!folder.empty()) {
            setenv("LOCPATH", folder.c_str(), 1);
            if (Try("de_DE.UTF-8"))
                return;
            unsetenv("LOCPATH");
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return mActive; }

private:
    bool Try(const char* name) {
        if (!std::setlocale(LC_ALL, name))
            return false;
        mActive = std::localeconv()->decimal_point[0] == ',';
        if (!mActive)
            std::setlocale(LC_ALL, "C");
        return mActive;
    }

    // Compiles de_DE.UTF-8 once per process; empty when localedef or the sources are missing.
    static std::string CompiledFolder() {
        static const std::string folder = [] {
            if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
                return std::string();
            std::string dir = (std::filesystem::temp_directory_path() / "cf-test-locales").string();
            if (std::filesystem::exists(dir + "/de_DE.UTF-8"))
                return dir;
            // Compiled aside and renamed into place, so that test processes running at the
            // same time never read a half-written locale.
            std::string work = dir + "." + std::to_string(getpid());
            std::filesystem::create_directories(work);
            std::string command =
                "localedef -i de_DE -f UTF-8 '" + work + "/de_DE.UTF-8' >/dev/null 2>&1";
            bool built = std::system(command.c_str()) == 0;
            std::error_code error;
            if (built)
                std::filesystem::rename(work, dir, error);
            std::filesystem::remove_all(work, error);
            if (!std::filesystem::exists(dir + "/de_DE.UTF-8"))
                return std::string();
            return dir;
        }();
        return folder;
    }

    bool mActive = false;
};
