#ifndef PACKAGEFILENAMES_H
#define PACKAGEFILENAMES_H

#include <QStringList>

// The member names of a settings package that more than one part of the programs names, in this
// order; the enumeration indexes the table. The record viewer compiles this file on its own, so it
// needs nothing but Qt Core.
enum SettingsPackageFile {
    LogicPackageFile,
    RelayPackageFile, // the name under which a relay keeps its own package
    ValuesPackageFile,
    MimicPackageFile,
    EnglishPackageFile,
    TimerPackageFile,
    DrecPackageFile,
    MeasRecPackageFile,
    Iec103GiPackageFile,
    Iec104GiPackageFile,
    Dnp3PackageFile,
    ModbusPackageFile,
};

// "logic.txt", "settingfile.kxs", "values.txt", "mimic.xml", "english.lan", "timerconf",
// "drec.cfg", "measrec.cfg", "iec103_gi.txt", "iec104_gi.txt", "dnp3.cfg", "mb.cfg".
const QStringList &settingsPackageFileNames();
QString settingsPackageFileName(SettingsPackageFile file);

#endif // PACKAGEFILENAMES_H
