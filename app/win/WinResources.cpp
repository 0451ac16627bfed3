// The application's resource table, registered once and borrowed for the
// life of the process.
#include "WinResources.h"

namespace {

const ResourceTable* g_resources = nullptr;

}  // namespace

void AfxSetResources(const ResourceTable* table) { g_resources = table; }

const ResourceTable* AfxGetResources() { return g_resources; }

const DialogTemplate* FindDialogTemplate(UINT id) {
  const ResourceTable* resources = AfxGetResources();
  if (!resources) return nullptr;
  for (const DialogTemplate& dialog : resources->dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}
