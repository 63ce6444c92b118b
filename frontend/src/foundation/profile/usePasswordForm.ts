// The password form: a change that returns a token keeps the session going with it.
import { useState, type FormEvent } from 'react';
import { useMountedRef } from '../hooks/viewStay';
import { translate } from '../i18n/i18n';
import { captureSignedInUser } from '../session/signedInUser';
import { useSessionStore } from '../session/useSessionStore';
import { tellLateFailure } from '../ui/lateFailure';
import { changePassword } from '../user/userApi';
import { failureText, type FormMessages } from './useProfileForm';

export function usePasswordForm() {
  const [oldPassword, setOldPassword] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [messages, setMessages] = useState<FormMessages>({ error: null, success: null });
  const [busy, setBusy] = useState(false);
  const shown = useMountedRef();

  const submit = async (event?: FormEvent) => {
    event?.preventDefault();
    setMessages({ error: null, success: null });
    setBusy(true);
    // The new token belongs to the user who changed the password, also once the page was left.
    const sameUser = captureSignedInUser();
    try {
      const answer = await changePassword({ oldPassword, newPassword });
      if (!sameUser()) return;
      const { user, setSession } = useSessionStore.getState();
      if (answer?.access_token && user) setSession(answer.access_token, user);
      setMessages({ error: null, success: translate('profile.passwordUpdated') });
      setOldPassword('');
      setNewPassword('');
    } catch (error) {
      // Refused once the page was left: told where the user is now, to the user who asked.
      if (shown.current) setMessages({ error: failureText(error, translate('profile.passwordUpdateFailed')), success: null });
      else if (sameUser()) tellLateFailure({ actionKey: 'profile.passwordUpdateFailed', error });
    } finally {
      setBusy(false);
    }
  };

  return {
    oldPassword,
    newPassword,
    messages,
    busy,
    canSubmit: oldPassword !== '' && newPassword !== '' && !busy,
    setOldPassword,
    setNewPassword,
    submit,
  };
}

export type PasswordForm = ReturnType<typeof usePasswordForm>;
