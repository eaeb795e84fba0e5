/*
 * Answers the path search's open test and locates stored names on a document's image path. A local
 * name goes to the local file opener, while a URL is opened quietly on the data stream and closed
 * once its type is sniffed.
 */
#include "images/stream_opener.h"

#include <algorithm>

#include "document/nivra_document.h"
#include "images/image_host.h"
#include "images/in_buffer.h"
#include "util/file_util.h"

namespace nivra {

bool TStreamOpener::CanOpen(const std::string& location) const {
  if (!IsUrlName(location))
    return TLocalFileOpener().CanOpen(location);
  TRecordingHost quietHost;
  TInBuffer stream;
  // Without a window host, a local recording host takes whatever the stream would report.
  return stream.Open(location.c_str(), nullptr, host_ != nullptr ? host_ : &quietHost,
                     /*closeAfterSniffing=*/true, /*acceptHtml=*/false, /*quiet=*/true);
}

bool LocateOnImagePath(TNivraDocument& doc, std::string& name, const TResourceOpener& opener) {
  if (name.empty())
    return false;
  std::string path;
  doc.GetImagePath(path);
  std::string base;
  doc.GetDataDirectory(base, false);
  if (ResolveFilePath(name, path, opener, base))
    return true;
  // On a miss, a relative local name is made absolute on the data folder. For example, base "data"
  // and name "img\\a.wav" become "data/img/a.wav"; the slash is added only when base does not
  // already end in one.
  if (!IsUrlName(name) && name[0] != '/' && name[0] != '\\' && !base.empty()) {
    std::replace(name.begin(), name.end(), '\\', '/');
    name = base + (base.back() == '/' ? "" : "/") + name;
  }
  return false;
}

}  // namespace nivra
