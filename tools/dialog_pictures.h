// Pictures of the controls library's dialog templates, for looking at.
#pragma once

#include <string>
#include <vector>

namespace tqtools {

// Loads tqctls.dll from the driver directory, creates every dialog template
// it holds with its controls live, shows each standard control's id (and
// each label's) as its text, and writes one PNG file per template,
// "template_<number or name>.png", into the host folder. False with the
// reason when the library cannot be loaded or a template fails.
bool DrawTemplatePictures(const std::string& folder, std::vector<std::string>* files,
                          std::string* error);

}  // namespace tqtools
