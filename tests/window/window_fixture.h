#pragma once

#include "screen_sizes.h"
#include "test_client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

// A client whose window went through start-up for a chosen screen, with a
// session that makes no connection.
inline std::unique_ptr<TestClient> StartedOn(QSize screen, const QString &place = QStringLiteral("一号桌"))
{
    auto t = std::make_unique<TestClient>();
    t->app.screen = screen;
    const QString line = QStringLiteral("alice$pw$127.0.0.1$1$%1$9$$$$$0$$$0$0$").arg(place);
    t->c().form->Form_Load(line);
    return t;
}

// The stored design rectangle of a control.
inline QRectF Stored(const QWidget *w)
{
    return DesignGeometry::Get(w);
}
