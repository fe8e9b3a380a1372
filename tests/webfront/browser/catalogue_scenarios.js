'use strict';
// Scenarios of the translated texts that pages put into script strings: the
// cancel confirmations in onclick attributes and the component labels in the
// tree script. One scenario per language, "catalogue_texts_<code>".

// The pages and the cancel button of each, by the confirmation it carries.
const cancelButtons = [
    ['iup', '/select_components.html', 'button.cancel-link'],
    ['uc', '/update_components.html', 'button.cancel-link'],
    ['ac', '/add_components.html', 'button.cancel-link'],
    ['install', '/cp.html', 'button[form=clear_form]'],
];

const labels = ['showOnlyInstalled', 'toBeInstalled', 'toBeRemoved', 'toInstall', 'remove', 'leaveInstalled',
                'doNotInstall'];

async function catalogueTexts(page, env, code) {
    const errors = [];
    let dialog = null;
    page.on('pageerror', (failure) => errors.push(String(failure)));
    page.on('dialog', async (shown) => {
        dialog = shown.type() + ':' + shown.message();
        // Refused, so that the page stays and nothing is cancelled.
        await shown.dismiss();
    });
    await page.goto(env.baseUrl + '/?secret=' + encodeURIComponent(env.secret) + '&locale=' + code);
    await page.waitForLoadState('networkidle');
    for (const [name, path, button] of cancelButtons) {
        await page.goto(env.baseUrl + path);
        await page.waitForLoadState('networkidle');
        if (name === 'iup') {
            for (const label of labels)
                env.report('label_' + label, await page.evaluate(
                    (key) => (typeof Qm === 'undefined' ? 'no tree script' : Qm.texts[key]), label));
            env.report('group_hint', await page.evaluate(() => (typeof Qm === 'undefined' ? 'no tree script'
                : Qm.texts.groupHint.evaluate({ selected: 2, total: 5 }))));
        }
        dialog = null;
        await page.click(button);
        env.report('confirm_' + name, dialog);
        env.report('path_after_' + name, new URL(page.url()).pathname);
    }
    env.report('script_errors', errors.join(' | '));
}

const scenarios = {};
for (const code of ['ja_JP', 'nl_NL', 'ru_RU', 'zh_CN', 'zh_TW', 'pl_PL'])
    scenarios['catalogue_texts_' + code] = (page, env) => catalogueTexts(page, env, code);

module.exports = scenarios;
