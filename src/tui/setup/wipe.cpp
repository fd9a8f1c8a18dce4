/*
 * Clears what a signed-out account left on the device, in one pass that goes on past failures.
 * wipeLocal stops after the key when the device is temporary; otherwise each step hands its Status
 * to one collector, and removeEntry deletes a single name, whether file, link or folder.
 */
#include "tui/setup/wipe.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/atomicfile.hpp"
#include "cache/layer.hpp"
#include "cache/remove.hpp"
#include "cache/store.hpp"
#include "clientconfig/config.hpp"
#include "keystore/key.hpp"
#include "tui/core/model.hpp"
#include "tui/setup/temporary.hpp"

namespace nuvrel::tui {

namespace fs = std::filesystem;

namespace {

bool missing(const Error& err) { return errors::is(err, keystore::ErrNoKey) || fsutil::IsNotExist(err); }

// config.toml keeps its server and every setting; only the handle goes. A file that does not load
// is left alone.
Status clearHandle(const fs::path& dir) {
  clientconfig::Loaded l = clientconfig::Load(dir);
  if (!l.status || l.config.Handle.empty()) return {};
  l.config.Handle.clear();
  return clientconfig::Save(dir, l.config);
}

}  // namespace

Status removeEntry(const fs::path& dir, const char* name) {
  fs::path p = dir / name;
  struct stat st {};
  // lstat describes a link itself, not its target, so a link to a folder fails the S_ISDIR test
  // and is unlinked.
  if (::lstat(p.c_str(), &st) != 0) {
    return errno == ENOENT ? Status{} : errors::Fail(fsutil::PathError("stat", p, errno));
  }
  if (S_ISDIR(st.st_mode)) return cache::removeFolder(p);
  if (::unlink(p.c_str()) != 0 && errno != ENOENT) return errors::Fail(fsutil::PathError("remove", p, errno));
  return {};
}

Status wipeLocal(Model& m) {
  if (m.temp) {
    if (m.temp->key) m.temp->key->Forget();
    return {};
  }
  Status first;
  auto keep = [&](Status st) {
    // Later failures are dropped once one is held, and an absent key or file never counts, so
    // wiping twice still succeeds.
    if (!st && first && !missing(st.error())) first = st;
  };
  if (m.d.Layer && m.d.Layer->Cache) keep(m.d.Layer->Cache->Destroy());
  if (!m.d.ConfigDir.empty()) {
    fs::path dir = m.d.ConfigDir;
    keep(keystore::Remove(keystore::Path(dir)));
    keep(removeEntry(dir, ".pending"));
    keep(clearHandle(dir));
  }
  return first;
}

}  // namespace nuvrel::tui
