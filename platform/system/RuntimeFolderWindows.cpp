// SPDX-License-Identifier: GPL-3.0-or-later
// Qt on Windows needs no runtime folder.
#include "platform/system/RuntimeFolder.h"

RuntimeFolder::RuntimeFolder() = default;

RuntimeFolder::~RuntimeFolder() = default;

void RuntimeFolder::RemoveNow() {}
