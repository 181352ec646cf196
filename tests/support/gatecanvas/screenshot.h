#ifndef SCREENSHOT_H
#define SCREENSHOT_H

// With KX_SCREENSHOTS set to a folder, tests save what they draw there for a look by eye.
#include <QDir>
#include <QImage>
#include <QWidget>

inline void saveScreenshot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

inline void saveScreenshot(QWidget *widget, const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("KX_SCREENSHOTS"))
        saveScreenshot(widget->grab().toImage(), name);
}

#endif // SCREENSHOT_H
