// The manual pages: veldot(1) and one for each command, in roff, from the command's option
// table and, where a docs page describes the command, that page's lead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "option_table.h"
#include "roff_text.h"

namespace veldot::cli {

// The page of one command of table ("veldot" for veldot(1)), for the given version.
std::string manualPage(const std::vector<CommandEntry>& table, const std::string& command,
                       const std::string& version, const std::optional<PageLead>& lead);

}  // namespace veldot::cli
