/*
 * Loads a props library with QPluginLoader and returns the loader together with the plug-in object
 * it created; the caller keeps both and ends with ReleasePropsPlugin.
 */
#include "platform/props_loader.h"

#include "platform/props_plugin.h"

#include <QDir>
#include <QPluginLoader>

namespace platform {

QString PropsPluginFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("PropDll.so"));
}

LoadedPropsPlugin LoadPropsPlugin(const QString &file)
{
    LoadedPropsPlugin out;
    auto loader = std::make_shared<QPluginLoader>(file);
    QObject *root = loader->instance();
    auto *plugin = qobject_cast<PropsPlugin *>(root);
    if (!plugin) {
        // A null root means loading failed, so the loader's text is taken, before unload() can
        // replace it.
        out.failure = root ? QStringLiteral("%1 holds no props plug-in").arg(file) : loader->errorString();
        loader->unload();
        return out;
    }
    out.loader = std::move(loader);
    out.plugin = plugin;
    return out;
}

void ReleasePropsPlugin(std::shared_ptr<QPluginLoader> &loader)
{
    if (loader)
        loader->unload();
    loader.reset();
}

} // namespace platform
