/*
 * Holds the program-wide values as plain variables in an unnamed namespace, so other code reaches
 * them only through the setter and getter pairs below. Setters store what they are given without
 * checking it, and a getter returns the initial value until its setter has run.
 */
#include "appglobals.h"

namespace {
int g_edition = EditionOwn;
QString g_makerName;
QString g_productName;
QString g_viewerExecutable;
QString g_workDirectory;
int g_eventTimeSpec = 0; // local time
int g_ftpTransferMode = 1; // passive
} // namespace

void setEdition(int value) { g_edition = value; }
int edition() { return g_edition; }
void setMakerName(const QString &name) { g_makerName = name; }
QString makerName() { return g_makerName; }
void setProductName(const QString &name) { g_productName = name; }
QString productName() { return g_productName; }
void setViewerExecutable(const QString &name) { g_viewerExecutable = name; }
QString viewerExecutable() { return g_viewerExecutable; }
void setWorkDirectory(const QString &path) { g_workDirectory = path; }
QString workDirectory() { return g_workDirectory; }
void setEventTimeSpec(int spec) { g_eventTimeSpec = spec; }
int eventTimeSpec() { return g_eventTimeSpec; }
void setFtpTransferMode(int mode) { g_ftpTransferMode = mode; }
int ftpTransferMode() { return g_ftpTransferMode; }
