#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QFont>

#include <csignal>

namespace Startup {

void prepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void prepareApplication(QApplication &app)
{
    // Every text of the program, its help text and its forms are UTF-8, which
    // is what Qt 6 decodes 8-bit strings with; only the Windows fonts the
    // texts ask for need stand-ins here.
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("WenQuanYi Zen Hei Sharp"),
                                QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"),
                               {QStringLiteral("WenQuanYi Micro Hei"),
                                QStringLiteral("WenQuanYi Zen Hei")});

    const QString styleSheet = resourceText(QStringLiteral(":/flat_style.css"));
    if (!styleSheet.isNull())
        app.setStyleSheet(styleSheet);
}

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

} // namespace Startup
