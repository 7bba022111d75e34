#pragma once

#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpFailure.h"
#include "platform/mail/SmtpServer.h"

// Hands one message to an SMTP server over STARTTLS (required: a server that does not offer it gets
// nothing), with the certificate verified and a login when a user is given. The call blocks until the
// server has taken the message or refused, so it belongs on a worker thread, a command-line pass or a
// test; a window runs it through QtConcurrent::run and reads the result from the future's watcher.
namespace SmtpSender
{
SmtpFailure send(const SmtpServer& server, const MailMessage& message);
} // namespace SmtpSender
