'use strict';
// Scenarios of the preferences page: the blocks its script shows and hides,
// and what the form posts. Each gets the page and the driver's helpers.

const blockIds = ['mirror_url', 'source_path', 'target_dir', 'proxy_use', 'proxyBlock', 'proxy-auth', 'tarball',
    'portsdir'];

// Logs in with the one-time secret, then opens the page; script errors and
// dialogs are counted.
async function open(page, env) {
    page.scriptErrors = [];
    page.on('pageerror', (failure) => page.scriptErrors.push(String(failure)));
    page.on('dialog', async (dialog) => {
        page.scriptErrors.push('dialog: ' + dialog.message());
        await dialog.dismiss();
    });
    await page.goto(env.baseUrl + '/?secret=' + encodeURIComponent(env.secret));
    await page.goto(env.baseUrl + '/preferences.html');
    await page.waitForLoadState('networkidle');
}

// The blocks a reader sees, in page order, blank-separated.
async function shownBlocks(page) {
    const shown = [];
    for (const id of blockIds) {
        if (await page.locator('[id="' + id + '"]').isVisible())
            shown.push(id);
    }
    return shown.join(' ');
}

async function blocks(page, env) {
    await open(page, env);
    env.report('xss_type', await page.evaluate(() => typeof window.__xss));
    env.report('injected_images', await page.locator('img[src="x"]').count());
    env.report('mirror_value', await page.inputValue('input[name=mirror_url]'));
    env.report('override_value', await page.inputValue('textarea[name=master_site_override]'));
    env.report('target_error', await page.locator('#target_dir .form-error-description').innerText());
    env.report('on_load', await shownBlocks(page));
    env.report('cvsup_url_disabled', await page.isDisabled('#cvsurl'));
    await page.selectOption('#srctype', 'mirror');
    env.report('mirror', await shownBlocks(page));
    await page.selectOption('#srctype', 'local');
    env.report('local', await shownBlocks(page));
    await page.selectOption('#srctype', 'official');
    env.report('official', await shownBlocks(page));
    await page.click('#use_proxy');
    env.report('proxy_ticked', await shownBlocks(page));
    await page.click('#proxy_auth_ctl');
    env.report('auth_ticked', await shownBlocks(page));
    await page.click('#use_proxy');
    env.report('proxy_unticked', await shownBlocks(page));
    await page.click('#use_proxy');
    await page.click('#custom_ports');
    env.report('custom_ports', await shownBlocks(page));
    await page.click('#product_ports');
    env.report('product_ports', await shownBlocks(page));
    await page.click('#system_ports');
    env.report('system_ports', await shownBlocks(page));
    await page.click('#cvsup');
    env.report('cvsup_url_disabled_after_tick', await page.isDisabled('#cvsurl'));
    env.report('script_errors', page.scriptErrors.join(' | '));
}

async function saveUntouched(page, env) {
    await open(page, env);
    env.report('on_load', await shownBlocks(page));
    env.report('password_type', await page.getAttribute('input[name=proxy_pwd]', 'type'));
    env.report('password_value', await page.inputValue('input[name=proxy_pwd]'));
    env.report('auth_checked', await page.isChecked('#proxy_auth_ctl'));
    await env.submitAndWait(page, () => page.click('button[type=submit]'));
    env.report('after', new URL(page.url()).pathname);
    env.report('script_errors', page.scriptErrors.join(' | '));
}

module.exports = {
    preferences_blocks: blocks,
    preferences_save_untouched: saveUntouched,
};
