import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { translate } from '../i18n/i18n';
import { useSessionStore } from '../session/useSessionStore';
import { useConfirm } from '../ui/ConfirmProvider';
import { noteSessionEndedByUser } from './guards';
import { leaveFreely } from './useLeaveGuard';

/**
 * Clears the session and opens the sign-in page, at once. The user chose to leave, so a page's own
 * question about unsaved work does not follow, and the sign-in page is given no page of the ended
 * session to return to.
 */
export function useEndSession(): () => void {
  const navigate = useNavigate();
  return useCallback(() => {
    const session = useSessionStore.getState();
    noteSessionEndedByUser(session.token);
    void session.clear();
    leaveFreely(() => navigate('/login', { replace: true }));
  }, [navigate]);
}

/** Signing out from either shell: asks first, then ends the session. */
export function useSignOut(): () => Promise<void> {
  const { confirm } = useConfirm();
  const endSession = useEndSession();
  return useCallback(async () => {
    const confirmed = await confirm({
      title: translate('nav.logoutConfirmTitle'),
      description: translate('nav.logoutConfirmDesc'),
      confirmText: translate('nav.logout'),
      danger: true,
    });
    if (confirmed) endSession();
  }, [confirm, endSession]);
}
