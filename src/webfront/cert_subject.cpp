#include "webfront/cert_subject.h"

#include <cstring>

namespace sslcert {

namespace {

struct Entry {
    const char* field;
    const char* value;
};

// OpenSSL knows no field "E", so the e-mail entry is left out.
const Entry ownSubject[] = {
    {"C", "US"},
    {"ST", "Delaware"},
    {"L", "Wilmington"},
    {"O", "Brimcore"},
    {"CN", "Brimcore Installer"},
};

bool hasEntry(const X509_NAME* name, int nid, const char* value)
{
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0)
        return false;
    const ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    const std::size_t length = std::strlen(value);
    return data && static_cast<std::size_t>(ASN1_STRING_length(data)) == length &&
           std::memcmp(ASN1_STRING_get0_data(data), value, length) == 0;
}

} // namespace

bool addOwnSubject(X509_NAME* name)
{
    for (const Entry& entry : ownSubject) {
        if (!X509_NAME_add_entry_by_txt(name, entry.field, MBSTRING_ASC,
                                        reinterpret_cast<const unsigned char*>(entry.value), -1, -1, 0))
            return false;
    }
    return true;
}

bool hasOwnSubject(const X509* certificate)
{
    const X509_NAME* subject = X509_get_subject_name(certificate);
    return X509_NAME_cmp(subject, X509_get_issuer_name(certificate)) == 0 &&
           hasEntry(subject, NID_organizationName, "Brimcore") &&
           hasEntry(subject, NID_commonName, "Brimcore Installer");
}

} // namespace sslcert
