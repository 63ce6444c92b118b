import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { translate } from '../i18n/i18n';
import { useSessionStore } from '../session/useSessionStore';
import { useConfirm } from '../ui/ConfirmProvider';
import { leaveFreely } from './useLeaveGuard';

/** Signing out from either shell: asks first, then clears the session and opens the sign-in page. */
export function useSignOut(): () => Promise<void> {
  const { confirm } = useConfirm();
  const navigate = useNavigate();
  return useCallback(async () => {
    const confirmed = await confirm({
      title: translate('nav.logoutConfirmTitle'),
      description: translate('nav.logoutConfirmDesc'),
      confirmText: translate('nav.logout'),
      danger: true,
    });
    if (!confirmed) return;
    void useSessionStore.getState().clear();
    // Already confirmed: a page's own question about unsaved work does not follow.
    leaveFreely(() => navigate('/login', { replace: true }));
  }, [confirm, navigate]);
}
