#include "devicelink/kxtlssocket.h"
#include "base/appglobals.h"
#include "base/wallclock.h"
#include "shell/aboutdialog.h"
#include "shell/commandline.h"
#include "shell/crashreporter.h"
#include "shell/mainwindow.h"
#include "shell/messageoutput.h"

#include <QApplication>
#include <QBitmap>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QSplashScreen>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // The options and the version are printed before any window system is asked for, so that they answer on
    // a terminal without a display too.
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        const CommandLine early = CommandLine::parse(raw);
        if (early.action == CommandLine::Help || early.action == CommandLine::Version) {
            const QString text = early.action == CommandLine::Help
                ? CommandLine::helpText(QFileInfo(raw.value(0)).fileName())
                : QStringLiteral("Kalvento %1\n").arg(AboutDialog::versionText(AboutDialog::projectVersion(),
                                                                              AboutDialog::buildTag()));
            std::fputs(qPrintable(text), stdout);
            return EXIT_SUCCESS;
        }
    }
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, true);
    QApplication app(argc, argv);

    // Values are read and written with a decimal point whatever the user's locale says.
    QLocale::setDefault(QLocale::c());
    // Arguments are resolved before the current folder moves to the program's folder.
    const QStringList arguments = QCoreApplication::arguments();
    QStringList absoluteArguments = arguments;
    if (absoluteArguments.size() >= 2 && !absoluteArguments.at(1).startsWith(QLatin1Char('-')))
        absoluteArguments[1] = QDir::current().absoluteFilePath(absoluteArguments.at(1));
    const CommandLine command = CommandLine::parse(absoluteArguments);
    // A root certificate named on the command line serves this run only; it is read before the
    // current folder changes.
    if (!command.caFile.isEmpty()) {
        QFile caFile(QDir::current().absoluteFilePath(command.caFile));
        const QByteArray pem = caFile.open(QIODevice::ReadOnly) ? caFile.read(1 << 20) : QByteArray();
        if (!pem.contains("-----BEGIN CERTIFICATE-----")) {
            std::fprintf(stderr, "%s\n",
                qPrintable(QCoreApplication::translate("main", "Cannot read a PEM certificate from %1.")
                               .arg(QDir::toNativeSeparators(caFile.fileName()))));
            return EXIT_FAILURE;
        }
        KxTlsSocket::setDefaultCaCertificate(pem, caFile.fileName());
    }
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    QPixmap splashImage;
    setEdition(EditionOwn);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(QStringLiteral("Kalvento"));
    setViewerExecutable(QStringLiteral("KXviewer"));
    splashImage.load(QStringLiteral(":/images/splash.png"));
    QCoreApplication::setOrganizationName(makerName());
    QCoreApplication::setApplicationName(productName());

    const QString crashFolder =
        QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QLatin1String("/crash_reports");
    QDir().mkpath(crashFolder);
    CrashReporter::install(CrashReporter::logFileName(crashFolder, WallClock::now()));
    MessageOutput::install();

    auto *splash = new QSplashScreen(QPixmap());
    splash->setPixmap(splashImage);
    if (!splashImage.isNull())
        splash->setMask(splashImage.mask());
    splash->show();
    QCoreApplication::processEvents();

    auto *window = new MainWindow;
    static const char *const icons[] = {nullptr, ":/images/lumo.png", ":/images/orvo.png",
                                        ":/images/vardalogo03.png", ":/images/salvint_square.png"};
    if (edition() > 0 && edition() < 5)
        QApplication::setWindowIcon(QIcon(QString::fromLatin1(icons[edition()])));
    QCoreApplication::processEvents();

    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(100, 100, 1200, 600);
    window->resize(1200, 800);
    window->showMaximized();
    splash->finish(window);

    switch (command.action) {
    case CommandLine::OpenFile:
        window->openFile(command.value, false, false);
        break;
    case CommandLine::Connect:
        window->connectDevice(command.value, command.port);
        break;
    case CommandLine::Error:
        std::fprintf(stderr, "%s\n", qPrintable(command.errorText));
        std::exit(EXIT_FAILURE);
    case CommandLine::Nothing:
    case CommandLine::Help: // answered before the window
    case CommandLine::Version:
        break;
    }
    const QPointer<MainWindow> open(window);
    const int result = QApplication::exec();
    // The window's deletion on close may still be pending when the loop ends; its destructor and its
    // dialogs' take their temporary folders with them.
    delete open.data();
    return result;
}
