#pragma once

#include <QString>

#include <memory>

class QPluginLoader;

namespace platform {

class PropsPlugin;

// The props plug-in's library file in `dir`.
QString PropsPluginFile(const QString &dir);

// Loads the library `file` and creates its instance. `plugin` stays null
// when the file cannot be loaded or holds no props plug-in; the loader is
// then already unloaded.
struct LoadedPropsPlugin {
    std::shared_ptr<QPluginLoader> loader;
    PropsPlugin *plugin = nullptr;
    QString failure;
};
LoadedPropsPlugin LoadPropsPlugin(const QString &file);

// Releases the instance and the library.
void ReleasePropsPlugin(std::shared_ptr<QPluginLoader> &loader);

} // namespace platform
