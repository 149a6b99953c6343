#pragma once
// Test helper: a throw-away self-signed certificate (EC P-256, valid one day around now) whose
// subjectAltName the test chooses, e.g. "IP:127.0.0.1" or "DNS:other.invalid". It can serve as
// a TLS server's certificate and, through its PEM text, as the client's only trusted root.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>
#include <string_view>

namespace fr::net::testing {

class TestCertificate {
  public:
    explicit TestCertificate(std::string_view subject_alt_name);
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    bool valid() const { return cert_ != nullptr && key_ != nullptr && !pem_.empty(); }
    X509* cert() const { return cert_; }
    EVP_PKEY* key() const { return key_; }
    const std::string& pem() const { return pem_; }

  private:
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    std::string pem_;
};

}  // namespace fr::net::testing
