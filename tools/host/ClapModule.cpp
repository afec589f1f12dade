/*
 * Loads a CLAP module in the order a host must: dlopen, look up clap_entry, then init with the
 * module's path. Factory answers only after init succeeded, and the destructor undoes the steps in
 * reverse.
 */
#include "tools/host/ClapModule.h"

#include <dlfcn.h>

ClapModule::~ClapModule() {
  // deinit runs only after a successful init, and before dlclose while the module's code is still
  // mapped. A Load that failed part way leaves only the handle to close.
  if (initialised && entry->deinit) entry->deinit();
  if (handle) dlclose(handle);
}

bool ClapModule::Load(const std::string& path, std::string& error) {
  // Kept mapped after dlclose: the module's libraries keep process-wide singletons
  // (Skia's font manager) that would otherwise turn into unreachable memory.
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = dlerror();
    error = "cannot load the module " + path + ": " + (reason ? reason : "unknown reason");
    return false;
  }
  entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  // A symbol without init or get_factory is treated like a missing one, so Factory never calls
  // through a null pointer.
  if (!entry || !entry->init || !entry->get_factory) {
    error = path + " is not a CLAP module (no usable clap_entry)";
    return false;
  }
  if (!entry->init(path.c_str())) {
    error = "the module " + path + " refused to initialise";
    return false;
  }
  initialised = true;
  return true;
}

const clap_plugin_factory_t* ClapModule::Factory() const {
  if (!initialised) return nullptr;
  return static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
}
