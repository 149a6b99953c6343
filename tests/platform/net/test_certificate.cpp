/*
 * Makes a key pair, fills in an X.509 certificate for it and signs that with the same key, all in
 * memory. The PEM text is written last, so an early return leaves pem_ empty and valid() false.
 */
#include "test_certificate.hpp"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace fr::net::testing {

namespace {

// cert is both issuer and subject in the context. The "hash" value is computed from its public
// key, so X509_set_pubkey has to run first.
bool add_extension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    // X509_add_ext stores a copy, so ext is freed here whether or not adding worked.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

}  // namespace

TestCertificate::TestCertificate(std::string_view subject_alt_name) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) return;
    // The version field counts from zero: 2 means v3, which extensions require.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 24 * 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("fruitroll test"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    const bool extensions_ok = add_extension(cert_, NID_basic_constraints, "critical,CA:TRUE") &&
                               add_extension(cert_, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                               add_extension(cert_, NID_subject_key_identifier, "hash") &&
                               add_extension(cert_, NID_subject_alt_name, std::string(subject_alt_name));
    // The signature covers the fields above, so they must be final by now.
    if (!extensions_ok || X509_sign(cert_, key_, EVP_sha256()) <= 0) return;

    BIO* bio = BIO_new(BIO_s_mem());
    if (bio && PEM_write_bio_X509(bio, cert_) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // data points into the BIO's own buffer, so it is copied before BIO_free.
        pem_.assign(data, static_cast<std::size_t>(size));
    }
    BIO_free(bio);
}

TestCertificate::~TestCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

}  // namespace fr::net::testing
