/*
 * Holds what loading keeps of a package: the read and take calls replace each stored value with
 * what PackageMemberReaders returns.
 */
#include "openpackage.h"

#include "settingsfile/packagememberreaders.h"

void OpenPackage::readCidFile(const QString &workDirectory)
{
    m_cidFile = PackageMemberReaders::cidFile(workDirectory);
}

void OpenPackage::readTimeZone(const QString &workDirectory)
{
    m_timeZone = PackageMemberReaders::timeZone(workDirectory);
}

void OpenPackage::readTimerConfig(const QString &workDirectory, QString *error)
{
    // The returned text replaces the old one even when the reader reports a failure through
    // `error`.
    m_timerConfig = PackageMemberReaders::timerConfig(workDirectory, error);
}

void OpenPackage::takeDigitalInputs(const QStringList &inputEntries)
{
    m_digitalInputs = PackageMemberReaders::digitalInputNumbers(inputEntries);
}

void OpenPackage::forgetMembers()
{
    // Only these four values are emptied; the open flag and both change marks stay as they were.
    m_cidFile.clear();
    m_timeZone.clear();
    m_timerConfig.clear();
    m_digitalInputs.clear();
}

void OpenPackage::logicAnswered(bool accepted)
{
    if (accepted)
        m_logicModified = false;
}

void OpenPackage::drecAnswered(bool accepted)
{
    if (accepted)
        m_drecModified = false;
}
