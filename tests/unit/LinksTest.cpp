/*
 * Checks which addresses Links::open lets out and what each call leaves behind. An accepted link
 * becomes lastOpened and joins the history, while a refused one changes neither and adds a log
 * line that names the scheme, or its absence, without the rest of the address.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Links.h"
#include "platform/Log.h"

using qe::Links;
using qe::Log;

namespace {

TEST(LinksTest, OnlyMarketMailAndWebLinksGoOut) {
    const char* allowed[] = {
        "market://details?id=com.quiltora.dressmaker",
        "mailto:feedback@example.org?subject=Hello%20there",
        "https://example.org/privacy",
        "http://example.org/",
        "HTTPS://EXAMPLE.ORG/",
        "MailTo:someone@example.org",
    };
    Log log;
    Links links(log, true);
    for (const char* url : allowed) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(links.open(url));
        EXPECT_EQ(links.lastOpened(), url);
    }
    // An ASSERT, so that front() is not read from an empty history.
    ASSERT_EQ(links.history().size(), std::size(allowed));
    EXPECT_EQ(links.history().front(), allowed[0]);
    EXPECT_FALSE(log.contains("link refused"));
}

TEST(LinksTest, OtherLinksAreRefusedNamingOnlyTheScheme) {
    // The address is a std::string so that it can hold a NUL: the length 21 in the last case keeps
    // the 20 characters of the address and the NUL, where a char pointer would end before it.
    struct Case {
        std::string url;
        std::string logged;
    };
    const Case refused[] = {
        {"file:///home/someone/secret.txt", "link refused: file"},
        {"javascript:alert('token=abc')", "link refused: javascript"},
        {"intent://scan/#Intent;scheme=zxing;end", "link refused: intent"},
        {"httpx://example.org", "link refused: httpx"},
        {"ftp://example.org", "link refused: ftp"},
        {"example.org/https:", "link refused: (no scheme)"},
        {"//example.org", "link refused: (no scheme)"},
        {":https", "link refused: (no scheme)"},
        {"", "link refused: (no scheme)"},
        {"https://example.org/\nSet-Cookie:x", "link refused: https (control characters)"},
        {"https://example.org/\x7f", "link refused: https (control characters)"},
        {std::string("https://example.org/\0x", 21), "link refused: https (control characters)"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.url);
        Log log;
        Links links(log, true);
        // One good link first, so that a refusal that cleared or extended the history would show.
        links.open("https://example.org/before");
        EXPECT_FALSE(links.open(c.url));
        EXPECT_EQ(links.lastOpened(), "https://example.org/before");
        EXPECT_EQ(links.history().size(), 1u);
        ASSERT_FALSE(log.recorded().empty());
        EXPECT_EQ(log.recorded().back(), c.logged);
    }
}

}  // namespace
