#include "images/stream_opener.h"

#include "images/image_host.h"
#include "images/in_buffer.h"

namespace nivra {

bool TStreamOpener::CanOpen(const std::string& location) const {
  if (!IsUrlName(location))
    return TLocalFileOpener().CanOpen(location);
  TRecordingHost quietHost;
  TInBuffer stream;
  return stream.Open(location.c_str(), nullptr, host_ != nullptr ? host_ : &quietHost,
                     /*closeAfterSniffing=*/true, /*acceptHtml=*/false, /*quiet=*/true);
}

}  // namespace nivra
