'use strict';
// What the canary walk looks for on each page: the catalogue's texts carry
// this markup (canary_catalogue.h), which must neither run nor make an
// element, and must show as the text it is.

const canaryMarkup = ' <img src=x onerror="window.__xss=1"> \'"</script> &amp;';

// Reports "canary_WHAT" as "TYPE-OF-__xss IMAGES-FROM-X" and, in
// "canary_WHAT_texts", the words shown right before the markup (text,
// field values; blanks shown as &nbsp; count as blanks), "|"-separated, and
// in "canary_WHAT_links" how many links lead to the examination's address.
async function lookForCanaries(page, what, report) {
    const seen = await page.evaluate((markup) => {
        let shown = document.body ? document.body.textContent : '';
        for (const field of document.querySelectorAll('input, textarea'))
            shown += '\n' + field.value;
        shown = shown.replace(/\u00a0/g, ' ');
        const words = new Set();
        for (let at = shown.indexOf(markup); at >= 0; at = shown.indexOf(markup, at + 1))
            words.add(shown.slice(Math.max(0, at - 30), at).split('\n').pop().trim().replace(/^.*[:>]\s*/, ''));
        return {
            xss: typeof window.__xss,
            images: document.querySelectorAll('img[src="x"]').length,
            links: document.querySelectorAll('a[href^="https://example.invalid/canary"]').length,
            // Prototype's Array.from knows no Set.
            words: [...words].sort().join('|'),
        };
    }, canaryMarkup);
    report('canary_' + what, seen.xss + ' ' + seen.images);
    report('canary_' + what + '_texts', seen.words);
    report('canary_' + what + '_links', seen.links);
}

module.exports = { canaryMarkup, lookForCanaries };
