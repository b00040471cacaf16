// TQXApp: what the window's object page offers to the file commands.
#include "QXApp.h"

#include "QXMain.h"
#include "QXObjekte.h"

void TQXApp::ObjektLaden_ext(const std::string& path) {
  if (form_ && form_->Objekte) form_->Objekte->ObjektLaden_ext(path);
}
