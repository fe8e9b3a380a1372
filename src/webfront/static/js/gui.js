// Shows or hides the element `slave` (an id) as the check box `ctl` is ticked.
function doOnOff(ctl, slave) {
    document.getElementById(slave).style.display = ctl.checked ? 'block' : 'none';
}

// The reverse: hidden while ticked.
function doRevOnOff(ctl, slave) {
    document.getElementById(slave).style.display = ctl.checked ? 'none' : 'block';
}
