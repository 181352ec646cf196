// The stand-alone logic editor: the editor widget in a window of its own, for trying it with
// files on disk.
#include "host/mainwindow.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>

namespace {

// The stand-alone editor's own diagnostic lines (the library itself logs none).
Q_LOGGING_CATEGORY(lcLogicEditor41x, "kalvento.logiceditor41x")

void printUsage(std::FILE *out, const char *program)
{
    std::fprintf(out,
        "Usage: %s [-h|--help]\n"
        "The logic editor in a window of its own, with sample signal lists, for trying it with logic files on\n"
        "disk. A style.css in the current folder, or beside the program, becomes its style sheet; without one it\n"
        "takes a dark look like the program's, on which the gates and the palette's symbols show.\n",
        program);
}

// The gates and the palette's symbols are drawn light, for the program's dark pages.
void applyDarkLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2f, 0x36));
    palette.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Base, QColor(0x22, 0x25, 0x2b));
    palette.setColor(QPalette::AlternateBase, QColor(0x2f, 0x34, 0x3c));
    palette.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3f, 0x48));
    palette.setColor(QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3f, 0x48));
    palette.setColor(QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x8e, 0xc9));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    app.setPalette(palette);
}

} // namespace

int main(int argc, char *argv[])
{
    // Asked for before any window: --help needs no display.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-?")) {
            printUsage(stdout, argv[0]);
            return 0;
        }
    }
    QApplication app(argc, argv);
    GC_NAMESPACE::MainWindow window;
    window.show();
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("style.css"));
    QFile style(QFile::exists(QStringLiteral("style.css")) ? QStringLiteral("style.css") : beside);
    if (!style.exists()) {
        applyDarkLook(app);
    } else if (style.open(QIODevice::ReadOnly)) {
        const QByteArray data = style.readAll();
        const int zero = data.indexOf('\0');
        app.setStyleSheet(QString::fromUtf8(zero < 0 ? data : data.left(zero)));
    } else {
        // One that is there but does not read is worth a word; a missing one is the usual case.
        qCWarning(lcLogicEditor41x).noquote()
            << "Cannot open the style sheet" << style.fileName() << style.errorString();
        applyDarkLook(app);
    }
    return app.exec();
}
