#include <QtGlobal>

#include "editor/globals.h"

// Static archives drop resource objects that nothing references: every .qrc
// of the editor library is registered here (add yours).
static void InitQrc() { Q_INIT_RESOURCE(editor); }

void InitEditorResources() {
  static bool done = false;
  if (done) return;
  done = true;
  InitQrc();
}
