// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

#include "platform/system/Console.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(size - 1));
  return utf8;
}

UINT g_keptOutputPage = 0;

void RestoreOutputPage() {
  if (g_keptOutputPage != 0) SetConsoleOutputCP(g_keptOutputPage);
}

// Whether `handle` leads somewhere (a console, a file, a pipe).
bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

void UseStartingConsole() {
  const bool outputUsable = Usable(GetStdHandle(STD_OUTPUT_HANDLE));
  const bool errorUsable = Usable(GetStdHandle(STD_ERROR_HANDLE));
  if ((!outputUsable || !errorUsable) && GetConsoleWindow() == nullptr &&
      AttachConsole(ATTACH_PARENT_PROCESS)) {
    // Only the streams that lead nowhere go to the console: a redirected one
    // stays where it was sent.
    if (!outputUsable) std::freopen("CONOUT$", "w", stdout);
    if (!errorUsable) std::freopen("CONOUT$", "w", stderr);
  }
  if (GetConsoleWindow() != nullptr && g_keptOutputPage == 0) {
    g_keptOutputPage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(&RestoreOutputPage);
  }
}
