/*
 * Turns page source and addresses into decisions and new text for the version-info panel, keeping
 * no state: the functions work on their arguments alone. FindMarkers brings the source to 8-bit
 * text and looks for the markers. An address it finds has to pass IsTrustedAddress, which gets the
 * host from HostOf, before WithQuery adds the program's name and version. SplitAddresses and
 * BuiltInPage serve the case where no page gives an address. Letters are compared byte by byte,
 * without the C locale.
 */
#include "shell/VersionPage.h"

#include <cstring>

namespace kq {
namespace win {

namespace {

const char kSelfMarker[] = "[#CLIENT_SELF#]";
const char kStartMarker[] = "[#CLIENT_S#]";
const char kEndMarker[] = "[#CLIENT_E#]";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && EqualsNoCase(text.substr(0, n), prefix);
}

// Underscores, percent signs, brackets and bytes above ASCII are left out, so HostOf gives no host
// for an IPv6 literal or an unencoded international name.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Written out because std::isspace depends on the locale and is undefined for negative char
// values, which UTF-8 bytes can be.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The page's first bytes as 8-bit text: UTF-16 (little- or big-endian, by its
// byte-order mark) keeps the low byte of each ASCII unit, anything else
// becomes a byte no marker or address holds.
std::string SearchText(const char* bytes, std::size_t length) {
    if (length > VersionPage::kMarkerSearchBytes) length = VersionPage::kMarkerSearchBytes;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
    const bool le = length >= 2 && b[0] == 0xFF && b[1] == 0xFE;
    const bool be = length >= 2 && b[0] == 0xFE && b[1] == 0xFF;
    if (!le && !be) return std::string(bytes, length);
    std::string text;
    text.reserve(length / 2);
    // Starts after the two mark bytes and drops an odd last byte. The little-endian bytes 5B 00
    // give '[', while the unit 0x0141 becomes 0x01 and not the 'A' of its low byte.
    for (std::size_t i = 2; i + 1 < length; i += 2) {
        const unsigned unit = le ? (b[i] | (b[i + 1] << 8)) : ((b[i] << 8) | b[i + 1]);
        text.push_back(unit < 0x80 ? static_cast<char>(unit) : '\x01');
    }
    return text;
}

} // namespace

// The self marker wins even when an address pair is present as well. The end marker counts only
// after the start marker. A pair with nothing between gives kNextAddress with an empty address,
// which IsTrustedAddress refuses.
int VersionPage::FindMarkers(const char* bytes, std::size_t length, std::string& address) {
    address.clear();
    if (!bytes || !length) return kNoMarkers;
    const std::string text = SearchText(bytes, length);
    if (text.find(kSelfMarker) != std::string::npos) return kShowSelf;
    const std::size_t start = text.find(kStartMarker);
    if (start == std::string::npos) return kNoMarkers;
    const std::size_t from = start + std::strlen(kStartMarker);
    const std::size_t end = text.find(kEndMarker, from);
    if (end == std::string::npos) return kNoMarkers;
    std::size_t a = from, z = end;
    while (a < z && IsSpace(text[a])) ++a;
    while (z > a && IsSpace(text[z - 1])) --z;
    address = text.substr(a, z - a);
    return kNextAddress;
}

std::string VersionPage::HostOf(const std::string& address) {
    std::size_t at;
    if (StartsWithNoCase(address, "https://")) at = 8;
    else if (StartsWithNoCase(address, "http://")) at = 7;
    else return std::string();
    // A browser reads "\" as "/": the authority ends at the first of them too.
    const std::size_t end = address.find_first_of("/?#\\", at);
    const std::string authority = address.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // "https://maker.example@elsewhere/" goes to elsewhere: no user info.
    if (authority.find('@') != std::string::npos) return std::string();
    std::string host = authority;
    const std::size_t colon = authority.find(':');
    if (colon != std::string::npos) {
        host = authority.substr(0, colon);
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return std::string();
        for (char c : port)
            if (c < '0' || c > '9') return std::string();
    }
    if (host.empty() || host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos)
        return std::string();
    for (char c : host)
        if (!IsHostChar(c)) return std::string();
    return host;
}

bool VersionPage::IsTrustedAddress(const std::string& address, const std::string& domain) {
    if (address.empty() || address.size() > static_cast<std::size_t>(kMaxAddressLength) || domain.empty())
        return false;
    for (char c : address) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '\\') return false;
    }
    if (!StartsWithNoCase(address, "https://")) return false;
    const std::string host = HostOf(address);
    if (host.empty()) return false;
    if (EqualsNoCase(host, domain)) return true;
    // a subdomain: "<label>." directly before the whole domain
    return host.size() > domain.size() + 1 && host[host.size() - domain.size() - 1] == '.' &&
           EqualsNoCase(host.substr(host.size() - domain.size()), domain);
}

// Works on bytes, so the UTF-8 pair C3 B6 gives "%C3%B6", and a "&" or "=" in a value cannot start
// a new parameter. The unsigned cast matters: a negative char would index outside kHex.
std::string VersionPage::PercentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.' ||
            u == '_' || u == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
        }
    }
    return out;
}

std::string VersionPage::WithQuery(const std::string& address, const std::string& name,
                                   const std::string& version) {
    const std::size_t hash = address.find('#');
    std::string base = address.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : address.substr(hash);
    if (base.find('?') == std::string::npos) base.push_back('?');
    else if (base.back() != '?' && base.back() != '&') base.push_back('&');
    base += "proj=" + PercentEncode(name) + "&ver=" + PercentEncode(version);
    return base + fragment;
}

// Goes over the text once and writes to a new string, so the "&" of a reference just written is
// not escaped again.
std::string VersionPage::HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// The three texts pass through HtmlEscape; the address needs the quotes escaped too, because it
// stands inside the href attribute.
std::string VersionPage::BuiltInPage(const std::string& webAddress, const std::string& domain,
                                     const std::string& maker) {
    std::string page =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>"
        "<body style=\"margin:0;font-family:Arial,sans-serif\">"
        "<div style=\"text-align:center;padding-top:40px\">"
        "<a href=\"";
    page += HtmlEscape(webAddress);
    page += "\" target=\"_blank\" style=\"font-size:28px;font-weight:bold;color:#008080;text-decoration:none\">";
    page += HtmlEscape(domain);
    page += "</a><p style=\"font-size:11px;color:#404040\">";
    page += HtmlEscape(maker);
    page += "</p></div></body></html>";
    return page;
}

// Blank pieces are left out, so they take no fallback turn: "a; ;b" gives "a" and "b". Here at
// goes 0, 2, 4 and then 6, which is past the size of 5 and ends the loop.
std::vector<std::string> VersionPage::SplitAddresses(const std::string& list) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= list.size()) {
        std::size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        std::string one = list.substr(at, end - at);
        std::size_t a = 0, z = one.size();
        while (a < z && IsSpace(one[a])) ++a;
        while (z > a && IsSpace(one[z - 1])) --z;
        if (z > a) out.push_back(one.substr(a, z - a));
        at = end + 1;
    }
    return out;
}

} // namespace win
} // namespace kq
