// The stand-alone logic editor: the editor widget in a window of its own, for trying it with
// files on disk.
#include "host/mainwindow.h"

#include <QApplication>
#include <QDebug>
#include <QFile>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GC_NAMESPACE::MainWindow window;
    window.show();
    QFile style(QStringLiteral("style.css"));
    if (style.open(QIODevice::ReadOnly)) {
        const QByteArray data = style.readAll();
        const int zero = data.indexOf('\0');
        app.setStyleSheet(QString::fromUtf8(zero < 0 ? data : data.left(zero)));
    } else {
        qDebug() << "cannot open style" << style.errorString();
    }
    return app.exec();
}
