#include "packagefilenames.h"

const QStringList &settingsPackageFileNames()
{
    static const QStringList names {QStringLiteral("logic.txt"), QStringLiteral("settingfile.kxs"),
        QStringLiteral("values.txt"), QStringLiteral("mimic.xml"), QStringLiteral("english.lan"),
        QStringLiteral("timerconf"), QStringLiteral("drec.cfg"), QStringLiteral("measrec.cfg"),
        QStringLiteral("iec103_gi.txt"), QStringLiteral("iec104_gi.txt"), QStringLiteral("dnp3.cfg"),
        QStringLiteral("mb.cfg")};
    return names;
}

QString settingsPackageFileName(SettingsPackageFile file)
{
    return settingsPackageFileNames().value(int(file));
}
