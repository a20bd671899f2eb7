#pragma once
#include <QString>
#include <exception>

// An error that must reach the user: a target file that cannot be written, a missing preset list.
// Everything else is swallowed where it arises. Handlers let it travel up to their guard.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
