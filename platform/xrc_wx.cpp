#include "platform/xrc_wx.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <map>
#include <string>

namespace nivra {

bool LoadXrcText(std::string_view xrc, const char* name) {
  static std::map<std::string, bool> loaded;
  const auto it = loaded.find(name);
  if (it != loaded.end())
    return it->second;
  wxXmlResource::Get()->InitAllHandlers();
  wxMemoryInputStream in(xrc.data(), xrc.size());
  auto* doc = new wxXmlDocument(in, "UTF-8");
  bool ok = doc->IsOk();
  if (ok)
    ok = wxXmlResource::Get()->LoadDocument(doc, name);
  else
    delete doc;
  loaded[name] = ok;
  return ok;
}

}  // namespace nivra
