// The loadable library: the stand-in plug-in behind the plug-in interface.
#include "standin_props.h"

#include <QObject>
#include <QtPlugin>

class PropDll : public QObject, public StandinProps {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MJ_PROPS_PLUGIN_IID)
    Q_INTERFACES(platform::PropsPlugin)
};

#include "prop_dll_plugin.moc"
