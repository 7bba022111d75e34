/*
 * Builds the Basic credentials from the current user name and password; empty ones give "Basic
 * Og==".
 */
#include "platform/rest/HttpBasicAuthenticator.h"

QByteArray HttpBasicAuthenticator::authorizationHeaderValue() const
{
    return "Basic " + (m_username + QLatin1Char(':') + m_password).toUtf8().toBase64();
}

void HttpBasicAuthenticator::ResetToDefaults()
{
    m_username.clear();
    m_password.clear();
}
