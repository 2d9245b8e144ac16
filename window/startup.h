#ifndef STARTUP_H
#define STARTUP_H

#include <QString>

class QApplication;

// What the program sets up before its first window: the process's signal
// handling, fonts and the style sheet. Tests call it too, so that they see
// what the user sees.
namespace Startup {

// Makes a write beyond the file-size limit fail, as one on a full disk does,
// instead of ending the program: a save then reports it and keeps the edits.
void prepareProcess();

// Maps the fonts the program's texts name to installed CJK fonts and applies
// the application style sheet.
void prepareApplication(QApplication &app);

// The text of a resource up to its first zero byte, or a null string when
// the resource does not open.
QString resourceText(const QString &path);

} // namespace Startup

#endif // STARTUP_H
