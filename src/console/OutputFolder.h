#pragma once

namespace tovaq {

struct KeyPress;

// The output-folder prompt of the typed report commands: asks where the
// reports go ("d:\Atovaq output\" when the answer is empty or cancelled),
// ends the answer with "\" and makes the whole folder. The answer may be a
// Windows path with its drive (mapped like every path) or an absolute path of
// this system. Sets tr and returns true when the folder is there; otherwise
// says why, leaves tr as it was and returns false, and the command does not run.
bool outputFolderPrompt(KeyPress &press);

} // namespace tovaq
