// The manifest of the dialog namespace "dialog".
#pragma once

#include "context/permission_catalogue.h"

namespace tarnwick::context {

NamespaceManifest build_dialog_manifest();

}  // namespace tarnwick::context
